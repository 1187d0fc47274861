/*
 * Drives the picture window from outside: keys go to its image control, commands to its viewer
 * frame, and the outcome is read back from the table, the control and files on disk. A test starts
 * by building a fresh three-row table in a temporary folder and opening the window on its PHOTO
 * field. File dialogs are answered by scripts, which have to be queued before the command that
 * asks. The option set and dialog set are globals installed once for the whole run, so an option
 * written by one test is still there for the next.
 */
#include "core/common/db/CloseDataSets.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/common/ui/DBImage.h"
#include "desktop/dataviews/picture/DBImage.h"
#include "desktop/dataviews/picture/ImageViewer.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

// The picture window over a table of pictures: it follows the rows and moves through
// them with its keys, loads picture files into the field (refusing files that are no
// pictures before the row is touched), saves the shown picture, stretches by option
// and command, and closes when its dataset closes.
class TstPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keysMoveThroughTheRows();
    void loadingAFileThatIsNoPictureChangesNothing();
    void loadingAndSavingPictures();
    void stretchFollowsTheOptionAndTheCommand();
    void closingTheDataSetClosesTheWindow();

private:
    std::unique_ptr<TTable> MakeTable();
    // Constructed with the test object, so it is in place before initTestCase asks for the
    // configuration file name.
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // Owns what the global OptionSet points at; the global only borrows it.
    std::unique_ptr<TOptionSet> Options;
};

namespace {

// Encodes a plain picture as BMP bytes in memory, ready to be put into a graphic field.
QByteArray Bitmap(QColor colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

}  // namespace

void TstPicture::initTestCase()
{
    Options = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = Options.get();
    DialogSet = new TDialogSet();
}

// Options is freed only with the test object, so the borrowed global is cleared here, before it
// could dangle.
void TstPicture::cleanupTestCase()
{
    delete DialogSet;
    DialogSet = nullptr;
    OptionSet = nullptr;
}

// Creates PICS in the same folder on each call, over the table of the test before, and returns it
// open, in browse state and on the first row.
std::unique_ptr<TTable> TstPicture::MakeTable()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("PHOTO"), ftGraphic);
    LocalTableFile::Create(Dir.path(), QStringLiteral("PICS"), fields, TIndexDefs());
    auto table = std::make_unique<TTable>();
    table->SetDatabaseName(Dir.path());
    table->SetTableName(QStringLiteral("PICS"));
    table->Open();
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < colours.size(); ++i) {
        table->Append();
        table->Fields(0)->SetAsInteger(i + 1);
        // Size and colour tell the rows apart: row 1 is 4x3 red, row 2 is 5x3 green, row 3 is 6x3
        // blue.
        table->Fields(1)->SetValue(Bitmap(colours[i], QSize(4 + i, 3)));
        table->Post();
    }
    // Appending leaves the cursor on the last row, while the tests count on starting at row 1.
    table->First();
    // The window shows this label in its caption, so it is set before a window is opened.
    table->FieldByName(QStringLiteral("PHOTO"))->SetDisplayLabel(QStringLiteral("照片"));
    return table;
}

void TstPicture::keysMoveThroughTheRows()
{
    std::unique_ptr<TTable> table = MakeTable();
    // Declared after the table and so destroyed before it; the window must not outlive its
    // dataset.
    TFmDBImage window(nullptr, table.get(), QStringLiteral("PHOTO"));
    QCOMPARE(window.windowTitle(), QStringLiteral("数据图形 - [照片]"));
    TDBImage* image = window.FmImageViewer1->DBImage1;
    QCOMPARE(image->Picture().size(), QSize(4, 3));
    // Reads the table and not the window, which proves that a key moved the dataset's own cursor.
    const auto row = [&] { return table->Fields(0)->AsInteger(); };
    QTest::keyClick(image, Qt::Key_PageUp);  // on the first row: stays
    QCOMPARE(row(), 1);
    QTest::keyClick(image, Qt::Key_PageDown);
    QCOMPARE(row(), 2);
    QCOMPARE(image->Picture().pixelColor(0, 0), QColor(Qt::green));
    QTest::keyClick(image, Qt::Key_End);
    QCOMPARE(row(), 3);
    QTest::keyClick(image, Qt::Key_PageDown);  // on the last row: stays
    QCOMPARE(row(), 3);
    QCOMPARE(image->Picture().size(), QSize(6, 3));
    QTest::keyClick(image, Qt::Key_Home);
    QCOMPARE(row(), 1);
}

void TstPicture::loadingAFileThatIsNoPictureChangesNothing()
{
    std::unique_ptr<TTable> table = MakeTable();
    TFmDBImage window(nullptr, table.get(), QStringLiteral("PHOTO"));
    // The name ends in .bmp, so only the content can give the file away.
    const QString text = Dir.filePath(QStringLiteral("note.bmp"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("OpenFile"), TModalAnswer{true, 0, {{QStringLiteral("Files"), QStringList{text}}}});
    QString message;
    try {
        // If nothing is thrown, message stays empty and the check on its ending fails as well.
        window.FmImageViewer1->OpenMethod();
    } catch (const Exception& e) {
        message = e.Message();
    }
    QVERIFY2(message.endsWith(QStringLiteral("] 不是能识别的图形文件.")), qPrintable(message));
    // Still browsing: the refusal came before the row was put into edit state, and the 4x3 picture
    // of row 1 is still shown.
    QCOMPARE(table->State(), dsBrowse);
    QCOMPARE(window.FmImageViewer1->DBImage1->Picture().size(), QSize(4, 3));
}

void TstPicture::loadingAndSavingPictures()
{
    std::unique_ptr<TTable> table = MakeTable();
    TFmDBImage window(nullptr, table.get(), QStringLiteral("PHOTO"));
    const QString png = Dir.filePath(QStringLiteral("yellow.png"));
    // No row has a 7x5 picture, so this size alone identifies the loaded one.
    QImage yellow(7, 5, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    QVERIFY(yellow.save(png));
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("OpenFile"), TModalAnswer{true, 0, {{QStringLiteral("Files"), QStringList{png}}}});
    QVERIFY(window.FmImageViewer1->GetOpenMethodEnabled());
    window.FmImageViewer1->OpenMethod();
    // The graphic field holds the picture as a bitmap; the row waits in edit state.
    QCOMPARE(table->State(), dsEdit);
    // A BMP file begins with the letters BM and a PNG file does not, so the picture was converted
    // on its way in.
    QVERIFY(table->Fields(1)->AsBytes().startsWith("BM"));
    table->Post();
    QCOMPARE(QImage::fromData(table->Fields(1)->AsBytes()).size(), QSize(7, 5));

    const QString saved = Dir.filePath(QStringLiteral("saved.bmp"));
    answers.Expect(QStringLiteral("SaveFile"), TModalAnswer{true, 0, {{QStringLiteral("Files"), QStringList{saved}}}});
    window.FmImageViewer1->SaveAsMethod();
    QCOMPARE(QImage(saved).size(), QSize(7, 5));
    // Checked last so that it covers both the open and the save dialog.
    QVERIFY(answers.Unexpected.isEmpty());

    // On a dataset that cannot be modified only saving is offered.
    table->ReadOnly = true;
    // The same window answered yes before the flag changed, so the commands ask the dataset at the
    // time of the call.
    QVERIFY(!window.FmImageViewer1->GetOpenMethodEnabled());
    QVERIFY(!window.FmImageViewer1->GetPasteMethodEnabled());
}

void TstPicture::stretchFollowsTheOptionAndTheCommand()
{
    std::unique_ptr<TTable> table = MakeTable();
    // Written before the window is built, because the window takes its first stretch state from
    // the option.
    OptionSet->WriteInteger(QStringLiteral("View"), QStringLiteral("Stretch"), 1);
    TFmDBImage window(nullptr, table.get(), QStringLiteral("PHOTO"));
    QVERIFY(window.FmImageViewer1->GetDBImageStretchChecked());
    window.FmImageViewer1->DBImageStretch();
    QVERIFY(!window.FmImageViewer1->GetDBImageStretchChecked());
    // The command changed this window only. The default passed is 0, so a missing entry could not
    // pass for the stored 1.
    QCOMPARE(OptionSet->ReadInteger(QStringLiteral("View"), QStringLiteral("Stretch"), 0), 1);
    OptionSet->WriteInteger(QStringLiteral("View"), QStringLiteral("Stretch"), 0);
    window.FmImageViewer1->ApplyOptions();
    QVERIFY(!window.FmImageViewer1->GetDBImageStretchChecked());
}

void TstPicture::closingTheDataSetClosesTheWindow()
{
    std::unique_ptr<TTable> table = MakeTable();
    // Created on the heap because the window has to survive its own closing: it is still examined
    // afterwards and then deleted by hand.
    QPointer<TFmDBImage> window = new TFmDBImage(nullptr, table.get(), QStringLiteral("PHOTO"));
    window->show();
    // Called directly, without closing the table: the window hides and its image lets go of the
    // dataset while the table is still open.
    CloseBlobEditors(table.get());
    QVERIFY(!window->isVisible());
    QVERIFY(!window->FmImageViewer1->DBImage1->DataSet());
    delete window;
}

QM_SHELL_TEST_MAIN(TstPicture)
#include "tst_picture.moc"
