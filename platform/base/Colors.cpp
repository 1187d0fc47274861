/*
 * Converts colour values between their stored form, their names and plain RGB. A value is either a
 * number with red in its lowest byte or a system colour whose low byte is an index. ColorToRgb
 * sends that index to a replaceable resolver, which starts as the built-in classic palette.
 * ColorToString and StringToColor share one name table and fall back to numbers for colours it
 * does not name. The resolver pointer is the one piece of mutable state, and it is atomic.
 */
#include "platform/base/Colors.h"

#include <array>
#include <atomic>
#include <utility>

namespace {

// The classic Windows defaults, index 0..30.
constexpr std::array<quint32, 31> ClassicSystemColors = {
    0xC8C8C8, 0x000000, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0000FF, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8};

// Any index outside 0..30 gives black, so the whole low byte of a system colour can be passed in
// unchecked.
quint32 ClassicResolver(int index)
{
    return index >= 0 && index < int(ClassicSystemColors.size()) ? ClassicSystemColors[size_t(index)] : 0x000000;
}

std::atomic<TSystemColorResolver> resolver{&ClassicResolver};

// Both lookups scan this table from the top, so if two names had the same value the earlier one
// would be written.
const std::array<std::pair<TColor, const char*>, 52>& ColorNames()
{
    static const std::array<std::pair<TColor, const char*>, 52> names = {{
        {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
        {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
        {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
        {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
        {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
        {clNone, "clNone"}, {clDefault, "clDefault"},
        {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
        {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
        {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
        {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
        {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
        {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
        {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
        {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
        {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
        {clGradientActiveCaption, "clGradientActiveCaption"},
        {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
        {clMenuBar, "clMenuBar"},
    }};
    return names;
}

} // namespace

void SetSystemColorResolver(TSystemColorResolver r)
{
    // Null puts the classic palette back, so the pointer is never null when ColorToRgb calls
    // through it.
    resolver.store(r ? r : &ClassicResolver);
}

quint32 ColorToRgb(TColor color)
{
    // These two must be caught before the system test and the byte swap; both come out as white.
    if (color == clNone || color == clDefault)
        return 0xFFFFFF;
    // The resolver answers in RGB order already, so its result is masked to 24 bits but not
    // swapped.
    if (IsSystemColor(color))
        return resolver.load()(int(quint32(color) & 0xFF)) & 0xFFFFFF;
    const quint32 bgr = quint32(color) & 0xFFFFFF;
    // Swaps the outer bytes and keeps the middle one: 0x123456 becomes 0x563412.
    return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

QString ColorToString(TColor color)
{
    for (const auto& [value, name] : ColorNames())
        if (value == color)
            return QString::fromLatin1(name);
    // Decimal text, which StringToColor reads back through its last branch.
    return QString::number(color);
}

std::optional<TColor> StringToColor(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    for (const auto& [value, name] : ColorNames())
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return value;
    bool ok = false;
    qint64 v = 0;
    if (text.startsWith(u'$'))
        v = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(u"0x", Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    // The range covers both the signed and the unsigned spelling of 32 bits: "-1" and "4294967295"
    // give the same colour.
    if (!ok || v < qint64(INT_MIN) || v > qint64(UINT_MAX))
        return std::nullopt;
    return TColor(quint32(v));
}
