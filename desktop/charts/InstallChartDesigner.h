#pragma once

// Puts the chart designer into the program: the chart class for the documents'
// component text, the window class behind the Data menu's chart command, the chart
// dialogs of the dialog service, and the opener of ".CHT" documents.
void InstallChartDesigner();
