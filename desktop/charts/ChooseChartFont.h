#pragma once

class QWidget;
class TChartFont;

// The font dialog of the chart dialogs, opened on the chart font; on OK the font
// takes the chosen family, pixel height and styles, and true comes back. The modal
// seam answers first (kind "Font", value "Font" as QFont::toString()).
bool ChooseChartFont(TChartFont& font, QWidget* parent);
