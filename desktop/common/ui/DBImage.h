#pragma once
#include <QImage>
#include <QWidget>

class TDataSet;
class TField;
class TFieldLink;

// A picture bound to a blob field of a dataset's current record: it shows the
// picture the field holds (nothing when the field is empty or holds no picture),
// follows the record as the dataset moves, and at its own size or, with Stretch,
// stretched over the whole control. Pictures given to it go into the field at once;
// the record stays in edit state for its owner to post.
class TDBImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* DataSet READ DataSetObject)
public:
    explicit TDBImage(QWidget* parent = nullptr);

    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const;
    QString DataField() const;
    void SetDataField(const QString& name);
    TField* Field() const;
    // A field is bound and its dataset can be modified.
    bool CanModify() const;
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);
    const QImage& Picture() const { return FPicture; }
    // Stores the picture into the field, entering edit state first: a graphic field
    // takes it as a bitmap. A null picture clears the field.
    void SetPicture(const QImage& picture);
    // Loads a picture file into the field; a file that is no picture raises
    // Exception before the record is touched.
    void LoadFromFile(const QString& fileName);
    // Saves the shown picture; the format follows the file's extension.
    void SaveToFile(const QString& fileName) const;
    // The clipboard's picture, copy and cut.
    void CopyToClipboard() const;
    void CutToClipboard();
    void PasteFromClipboard();

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;

private:
    QObject* DataSetObject() const;
    void LoadFromField();
    TFieldLink* FLink;
    QImage FPicture;
    bool FStretch = false;
    bool FStoring = false;
};
