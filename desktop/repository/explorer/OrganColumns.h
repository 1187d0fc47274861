#pragma once

// The columns of the explorer's document lists; the finder adds the folder.
enum TOrganColumn { ColName, ColSize, ColType, ColTime, ColFolder };
