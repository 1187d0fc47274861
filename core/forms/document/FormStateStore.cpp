/*
 * Looks up, replaces and removes "key=value" lines in the caller's list. Reading and writing both
 * find their line through IndexOfKey, which searches from the front, so the first line of a key is
 * the one that counts.
 */
#include "core/forms/document/FormStateStore.h"

namespace {

qsizetype IndexOfKey(const QStringList& store, const QString& key)
{
    for (qsizetype i = 0; i < store.size(); ++i) {
        const QString& line = store.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The key ends at the first "=", so a value may hold more of them: "a=b=c" is key "a" with
        // value "b=c". Lines without "=" are skipped.
        if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString ReadFormState(const QStringList& store, const QString& key)
{
    const qsizetype i = IndexOfKey(store, key);
    return i < 0 ? QString() : store.at(i).mid(store.at(i).indexOf(QLatin1Char('=')) + 1);
}

void WriteFormState(QStringList& store, const QString& key, const QString& value)
{
    const qsizetype i = IndexOfKey(store, key);
    if (value.isEmpty()) {
        if (i >= 0)
            store.removeAt(i);
        return;
    }
    // A replaced line keeps its place but takes the key's letter case from this call.
    const QString line = key + QLatin1Char('=') + value;
    if (i >= 0)
        store[i] = line;
    else
        store.append(line);
}

QString FormPageStateKey(const QString& caption)
{
    return QStringLiteral("TFmDefinedForm") + caption;
}

QString FrameStateKey(const QString& frameClass, const QString& controlName)
{
    return frameClass + controlName;
}
