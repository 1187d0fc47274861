/*
 * Splits a listen address into host and port, giving nothing at the first rule it breaks.
 */
#include "platform/web/host/ListenAddress.h"
#include <cctype>

std::optional<TListenAddress> ParseListenAddress(const std::string& text)
{
    // The last colon divides the two, so "[::1]:8080" gives the host "::1" and the port 8080.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return std::nullopt;
    std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    if (host.front() == '[') {
        if (host.back() != ']' || host.size() < 3)
            return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return std::nullopt;  // an IPv6 address needs its brackets
    }
    // Five digits at most keep value at or below 99999, so the sum below cannot overflow before
    // the range check.
    if (port.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 65535)
        return std::nullopt;
    return TListenAddress{host, value};
}
