/*
 * Works out a request's client address and whether it came over TLS from the socket's peer and two
 * forwarding headers. PlainAddress brings both list entries and queried addresses to one form, so
 * that a mapped IPv4 address matches an IPv4 entry. ClientOrigin reads the headers only if the
 * peer is in the list.
 */
#include "platform/web/ClientOrigin.h"

namespace {
QHostAddress PlainAddress(const QString& text)
{
    QHostAddress address(text.trimmed());
    // An IPv4 client on a dual-stack socket shows as ::ffff:a.b.c.d.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}
} // namespace

TTrustedProxies::TTrustedProxies(const QStringList& entries)
{
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        if (entry.contains(u'/')) {
            const auto network = QHostAddress::parseSubnet(entry);
            if (!network.first.isNull())
                FNetworks.append(network);
            continue;
        }
        const QHostAddress address = PlainAddress(entry);
        // A single address is a network with the full prefix, so Contains needs one test for both.
        if (!address.isNull())
            FNetworks.append({address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128});
    }
}

bool TTrustedProxies::Contains(const QString& address) const
{
    const QHostAddress a = PlainAddress(address);
    if (a.isNull())
        return false;
    for (const auto& network : FNetworks)
        if (a.isInSubnet(network.first, network.second))
            return true;
    return false;
}

TClientOrigin ClientOrigin(const QString& socketAddress, const QString& forwardedFor,
                           const QString& forwardedProto, const TTrustedProxies& proxies)
{
    TClientOrigin origin{socketAddress, false};
    if (!proxies.Contains(socketAddress))
        return origin;
    // From the nearest hop outwards: every trusted proxy passes the address it saw on.
    const QStringList hops = forwardedFor.split(u',', Qt::SkipEmptyParts);
    // With hops "C, P" and P listed, P is taken first and the walk goes on; C is taken next and
    // ends it.
    for (qsizetype i = hops.size() - 1; i >= 0; --i) {
        const QString hop = hops[i].trimmed();
        if (PlainAddress(hop).isNull())
            break;  // not written by a proxy of ours: stop at the last good hop
        origin.Address = hop;
        if (!proxies.Contains(hop))
            break;
    }
    const QStringList schemes = forwardedProto.split(u',', Qt::SkipEmptyParts);
    // The last entry is the nearest proxy's: "http, https" gives true.
    if (!schemes.isEmpty())
        origin.Secure = schemes.last().trimmed().compare(u"https", Qt::CaseInsensitive) == 0;
    return origin;
}
