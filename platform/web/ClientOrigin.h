#pragma once
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The proxies whose forwarding headers are believed: addresses and networks
// ("10.0.0.0/8"). Entries that are neither are ignored.
class TTrustedProxies {
public:
    TTrustedProxies() = default;
    explicit TTrustedProxies(const QStringList& entries);
    bool Contains(const QString& address) const;

private:
    QList<QPair<QHostAddress, int>> FNetworks;
};

// Where a request comes from: the client's address and whether it reached us over TLS.
struct TClientOrigin {
    QString Address;
    bool Secure = false;
};

// The socket's peer, unless that peer is a trusted proxy: then the nearest address
// of X-Forwarded-For (all its values, joined by ",") that is no trusted proxy, and
// the scheme its X-Forwarded-Proto names. Headers of anyone else are ignored.
TClientOrigin ClientOrigin(const QString& socketAddress, const QString& forwardedFor,
                           const QString& forwardedProto, const TTrustedProxies& proxies);
