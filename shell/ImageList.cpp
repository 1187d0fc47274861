/*
 * Turns an image number into one of the current Qt style's standard icons.
 */
#include "shell/ImageList.h"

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
    // A negative number would leave a negative remainder below and index before the table.
    if (index < 0)
        return QIcon();
    // Numbers past the 20 entries wrap round: 20 gives the file icon again, 23 the hard drive
    // icon.
    return QApplication::style()->standardIcon(pictures[index % int(std::size(pictures))]);
}
