/*
 * Turns an image index into an icon of the current style. A few indices have fixed pictures; other
 * non-negative ones pick from a table by remainder, so several indices can share a picture.
 */
#include "desktop/shell/ImageList.h"

#include <QApplication>
#include <QStyle>

QIcon ImageList1Icon(int index)
{
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_FileIcon, QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon, QStyle::SP_DriveHDIcon,
        QStyle::SP_ComputerIcon, QStyle::SP_DriveNetIcon, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogListView, QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogContentsView,
        QStyle::SP_DialogSaveButton, QStyle::SP_DialogOpenButton, QStyle::SP_BrowserReload,
        QStyle::SP_ArrowBack, QStyle::SP_ArrowForward, QStyle::SP_FileDialogToParent,
        QStyle::SP_DialogHelpButton, QStyle::SP_TrashIcon, QStyle::SP_DriveCDIcon, QStyle::SP_FileLinkIcon};
    // The pictures the program's windows name by their index.
    switch (index) {
    // Without its own case, 48 would give 48 % 20 = 8, the info view picture.
    case 48:  // a folder
        return QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    case 49:  // a folder, selected
        return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    case 151:  // collapse all
        return QApplication::style()->standardIcon(QStyle::SP_TitleBarShadeButton);
    case 152:  // expand all
        return QApplication::style()->standardIcon(QStyle::SP_TitleBarUnshadeButton);
    case 154:  // go to a folder
        return QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon);
    case 158:  // a virtual disk
        return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    default:
        break;
    }
    // The remainder of a negative index can be negative and would read before the table.
    if (index < 0)
        return QIcon();
    // The table has 20 entries, so index 25 gives entry 5, the network drive.
    return QApplication::style()->standardIcon(pictures[index % int(std::size(pictures))]);
}
