/*
 * Picks one of nineteen fixed colours by index, wrapping round in both directions.
 */
#include "platform/chart/ChartPalette.h"

#include <array>

TColor PaletteColor(int index)
{
    static constexpr std::array<TColor, 19> palette = {
        clRed, clGreen, clYellow, clBlue, clWhite, clGray, clFuchsia, clTeal, clNavy, clMaroon,
        clLime, clOlive, clPurple, clSilver, clAqua, clBlack, clMoneyGreen, clSkyBlue, clCream};
    const int n = int(palette.size());
    // The remainder keeps the sign in C++, so n is added before the second one: -1 gives 18,
    // clCream, and 19 gives 0, clRed.
    return palette[size_t(((index % n) + n) % n)];
}
