/* A library for the library-call tests: one function per argument shape. Each
   appends what it was called with to the file named by QM_CALLS_LOG, so that calls
   without a result can be seen too. Texts are GBK. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

#include <stdarg.h>
static void Log(const char* format, ...)
{
    const char* path = getenv("QM_CALLS_LOG");
    if (!path)
        return;
    FILE* f = fopen(path, "a");
    if (!f)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(f, format, args);
    va_end(args);
    fputc('\n', f);
    fclose(f);
}

void f_none(void) { Log("none()"); }
void f_int(int32_t n) { Log("int(%d)", n); }
void f_text(const char* s) { Log("text(%s)", s); }
void f_text_int(const char* s, int32_t n) { Log("text_int(%s,%d)", s, n); }
/* "你好" in GBK. */
const char* f_hello(void) { return "\xc4\xe3\xba\xc3"; }
int32_t f_answer(void) { return 42; }
/* Appends "+n" to the buffer; gives the new length. */
int32_t f_buffer(char** buffer, int32_t n)
{
    char tail[16];
    snprintf(tail, sizeof tail, "+%d", n);
    strncat(*buffer, tail, 254 - strlen(*buffer));
    return (int32_t)strlen(*buffer);
}
int32_t f_two_texts(const char* a, const char* b)
{
    Log("two_texts(%s,%s)", a, b);
    return (int32_t)(strlen(a) * 100 + strlen(b));
}
int32_t f_add(int32_t a, int32_t b) { return a + b; }
int32_t f_text_buffer(const char* s, char** buffer, int32_t n)
{
    char out[255];
    snprintf(out, sizeof out, "%s|%s|%d", s, *buffer, n);
    strcpy(*buffer, out);
    return n * 2;
}
int32_t f_texts_buffer(const char* a, const char* b, char** buffer, int32_t n)
{
    char out[255];
    snprintf(out, sizeof out, "%s|%s|%s|%d", a, b, *buffer, n);
    strcpy(*buffer, out);
    return n * 3;
}
int32_t f_texts_int_buffer(const char* a, const char* b, int32_t i, char** buffer, int32_t n)
{
    char out[255];
    snprintf(out, sizeof out, "%s|%s|%d|%s|%d", a, b, i, *buffer, n);
    strcpy(*buffer, out);
    return i + n;
}
/* Writes n bytes into the buffer, past its end when n > 255. */
int32_t f_overflow(char** buffer, int32_t n)
{
    memset(*buffer, 'x', (size_t)n);
    return n;
}
