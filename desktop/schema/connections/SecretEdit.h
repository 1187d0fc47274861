#pragma once
#include <QLineEdit>

// A password box over a stored secret that it never shows: it starts with a mask of
// fixed width (empty when nothing is stored), and the first keystroke replaces the
// mask, so typing gives a new secret and leaving it alone keeps the stored one.
class TSecretEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSecretEdit(QWidget* parent = nullptr);

    // Shows the mask when a secret is stored, else an empty box; nothing changed yet.
    void ShowStored(bool hasSecret);
    // Puts a new secret in, as if typed.
    void SetNewSecret(const QString& secret);
    // Whether the user gave a new secret (text() then holds it, maybe empty).
    bool Changed() const { return FChanged; }

private:
    void Edited(const QString& text);
    bool FMasked = false;
    bool FChanged = false;
};
