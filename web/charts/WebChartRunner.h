#pragma once

// The query page's runner of chart documents (".CHT"): the page with the picture's
// link, the picture in place of the page, or the dialog its data needs. Installed
// once when the extension starts.
void InstallWebChartRunner();
