/*
 * Applies the stored view options to a text editor: word wrap, on unless the option is 0, then
 * font and colour if the stored font text is accepted.
 */
#include "common/ui/MemoOptions.h"
#include "common/UserUtil.h"
#include "common/constants/SharedConstants.h"
#include "common/settings/OptionSet.h"
#include "common/ui/FontText.h"
#include "common/ui/ListHelpers.h"

#include <QTextEdit>

void ApplyMemoOptions(QTextEdit* edit)
{
    SetEditorWordWrap(edit, ReadOptionInteger(SOptView, SOptWordWrap, 1) != 0);
    TFontSpec spec;
    if (StringToFont(spec, ReadOptionString(SOptView, SOptMemoFont, QString()))) {
        edit->setFont(FontOfSpec(spec, edit->font()));
        edit->setTextColor(ColorOfSpec(spec));
    }
}
