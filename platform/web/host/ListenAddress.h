#pragma once
#include <optional>
#include <string>

// Where the host listens: "ADDR:PORT", the address an IPv4 address, "[IPv6]" or a
// host name, the port 0 to 65535 (0: any free port).
struct TListenAddress {
    std::string Host;
    int Port = 0;
};

std::optional<TListenAddress> ParseListenAddress(const std::string& text);

// Where the release dialog tells users the extension answers.
inline constexpr const char* DefaultListenAddress = "127.0.0.1:8080";
