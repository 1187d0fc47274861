/*
 * Declares the kit's enumerations where Qt can look up their items by name, then opens most of
 * them to the global namespace: a using declaration brings in the type, a using enum its items. A
 * new enumeration needs its Q_ENUM_NS line and, for global use, both lines at the end. Items
 * without a number count from 0, so a new one belongs at the end of its list; elsewhere it would
 * shift the ordinals that documents store.
 */
#pragma once
// The enumerations of the chart kit, in the order in which documents store their
// ordinals and the property sheets list their items. They live in one namespace so
// that the component text can read and write them by name (Qt's meta-enums); the
// kit's own names are brought into the global namespace as the documents spell them.
// TAlignment, TAlign and the font character sets keep their namespace: the
// class library's names of the same spelling exist elsewhere in the program.
#include <QObject>

namespace ChartKit {
// Gives the namespace its own meta-object, which the Q_ENUM_NS and Q_FLAG_NS lines below add to
// and cannot do without.
Q_NAMESPACE

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// ToQPen draws psInsideFrame as a solid line, and psClear draws nothing unless the pen has
// SmallDots set.
Q_ENUM_NS(TPenStyle)

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// The enumerations are unscoped, so item names must be unique across the whole namespace: the bs
// prefix is shared with TBorderStyle and TBarStyle, and ps by pens and series pointers.
Q_ENUM_NS(TBrushStyle)

// Font styles as set members (one bit each, in the class library's order).
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
// TFontStyles holds any combination of the bits: bold with underline is 1 + 4 = 5, and no style is
// 0.
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

enum TFontCharset {
    // These are the Windows character set numbers, so the gaps belong to them. The Windows headers
    // define macros of the same names, which would turn these items into bare numbers if included
    // first.
    ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, MAC_CHARSET = 77, SHIFTJIS_CHARSET = 128,
    HANGEUL_CHARSET = 129, JOHAB_CHARSET = 130, GB2312_CHARSET = 134, CHINESEBIG5_CHARSET = 136,
    GREEK_CHARSET = 161, TURKISH_CHARSET = 162, VIETNAMESE_CHARSET = 163, HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178, BALTIC_CHARSET = 186, RUSSIAN_CHARSET = 204, THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238, OEM_CHARSET = 255
};
Q_ENUM_NS(TFontCharset)

enum TFontPitch { fpDefault, fpVariable, fpFixed };
// This one has no using lines below either, so TChartFont writes ChartKit::fpDefault in full.
Q_ENUM_NS(TFontPitch)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)

enum TBorderStyle { bsNone, bsSingle };
Q_ENUM_NS(TBorderStyle)

enum TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };
// TChartLayout::ScrollBy moves horizontal axes for pmHorizontal or pmBoth, vertical ones for
// pmVertical or pmBoth, and nothing for pmNone.
Q_ENUM_NS(TPanningMode)

enum TGradientDirection { gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft, gdFromCenter, gdFromTopLeft, gdFromBottomLeft };
Q_ENUM_NS(TGradientDirection)

enum TTeeBackImageMode { pbmStretch, pbmTile, pbmCenter };
Q_ENUM_NS(TTeeBackImageMode)

enum TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText };
Q_ENUM_NS(TAxisLabelStyle)

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
Q_ENUM_NS(TLegendAlignment)

enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };
Q_ENUM_NS(TLegendStyle)

enum TLegendTextStyle { ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent, ltsRightPercent, ltsXValue };
Q_ENUM_NS(TLegendTextStyle)

enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis };
// These ordinals are not indexes into the layout's scales, which run left, right, top, bottom:
// aBottomAxis is 1, but the bottom scale is at 3.
Q_ENUM_NS(THorizAxis)

enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis };
// Left and right do match the scale indexes 0 and 1, but aBothVertAxis is 2, the index of the top
// scale, so convert by case and not by cast.
Q_ENUM_NS(TVertAxis)

enum TSeriesMarksStyle {
    smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue, smsLegend, smsPercentTotal,
    smsLabelPercentTotal, smsXValue
};
Q_ENUM_NS(TSeriesMarksStyle)

enum TChartListOrder { loNone, loAscending, loDescending };
Q_ENUM_NS(TChartListOrder)

enum TBarStyle { bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient };
// The item names are what the component text holds, so bsCilinder must keep its spelling for
// documents to be read.
Q_ENUM_NS(TBarStyle)

enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100 };
Q_ENUM_NS(TMultiBar)

enum TMultiArea { maNone, maStacked, maStacked100 };
Q_ENUM_NS(TMultiArea)

enum TSeriesPointerStyle {
    psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar, psDiamond, psSmallDot
};
Q_ENUM_NS(TSeriesPointerStyle)

enum TPieOtherStyle { poNone, poBelowPercent, poBelowValue };
Q_ENUM_NS(TPieOtherStyle)

enum TChartShapeStyle {
    chasRectangle, chasCircle, chasVertLine, chasHorizLine, chasTriangle, chasInvertTriangle, chasLine,
    chasDiamond, chasCube, chasCross, chasDiagCross, chasStar, chasPyramid, chasInvertPyramid
};
Q_ENUM_NS(TChartShapeStyle)

} // namespace ChartKit

// Makes fsBold | fsItalic a TFontStyles; without these operators it would be the plain int 3,
// which does not convert to the flag type by itself.
Q_DECLARE_OPERATORS_FOR_FLAGS(ChartKit::TFontStyles)

using ChartKit::TPenStyle;
using ChartKit::TBrushStyle;
using ChartKit::TFontStyle;
using ChartKit::TFontStyles;
using ChartKit::TBevelCut;
using ChartKit::TBorderStyle;
using ChartKit::TPanningMode;
using ChartKit::TGradientDirection;
using ChartKit::TTeeBackImageMode;
using ChartKit::TAxisLabelStyle;
using ChartKit::TLegendAlignment;
using ChartKit::TLegendStyle;
using ChartKit::TLegendTextStyle;
using ChartKit::THorizAxis;
using ChartKit::TVertAxis;
using ChartKit::TSeriesMarksStyle;
using ChartKit::TChartListOrder;
using ChartKit::TBarStyle;
using ChartKit::TMultiBar;
using ChartKit::TMultiArea;
using ChartKit::TSeriesPointerStyle;
using ChartKit::TPieOtherStyle;
using ChartKit::TChartShapeStyle;
using enum ChartKit::TPenStyle;
using enum ChartKit::TBrushStyle;
using enum ChartKit::TFontStyle;
using enum ChartKit::TBevelCut;
using enum ChartKit::TBorderStyle;
using enum ChartKit::TPanningMode;
using enum ChartKit::TGradientDirection;
using enum ChartKit::TTeeBackImageMode;
using enum ChartKit::TAxisLabelStyle;
using enum ChartKit::TLegendAlignment;
using enum ChartKit::TLegendStyle;
using enum ChartKit::TLegendTextStyle;
using enum ChartKit::THorizAxis;
using enum ChartKit::TVertAxis;
using enum ChartKit::TSeriesMarksStyle;
using enum ChartKit::TChartListOrder;
using enum ChartKit::TBarStyle;
using enum ChartKit::TMultiBar;
using enum ChartKit::TMultiArea;
using enum ChartKit::TSeriesPointerStyle;
using enum ChartKit::TPieOtherStyle;
using enum ChartKit::TChartShapeStyle;
