/*
 * Keeps two flags beside the text: FMasked while the mask is on show, and FChanged once the user
 * or SetNewSecret has given a new secret.
 */
#include "desktop/schema/connections/SecretEdit.h"
#include "core/schema/connections/SecretMask.h"

TSecretEdit::TSecretEdit(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    // textEdited reports user edits and not setText, so the setText calls in this class do not
    // come back into Edited.
    connect(this, &QLineEdit::textEdited, this, &TSecretEdit::Edited);
}

void TSecretEdit::ShowStored(bool hasSecret)
{
    setText(hasSecret ? SecretMask : QString());
    FMasked = hasSecret;
    FChanged = false;
}

void TSecretEdit::SetNewSecret(const QString& secret)
{
    setText(secret);
    FMasked = false;
    FChanged = true;
}

void TSecretEdit::Edited(const QString& text)
{
    FChanged = true;
    if (!FMasked)
        return;
    FMasked = false;
    // What the user typed around the mask, or nothing when a key only took part of it.
    QString typed = text;
    if (const int at = int(typed.indexOf(SecretMask)); at >= 0)
        typed.remove(at, SecretMask.size());
    else if (typed.size() < SecretMask.size() && typed.count(u'*') == typed.size())
        typed.clear();
    if (typed != text) {
        setText(typed);
        setCursorPosition(int(typed.size()));
    }
}
