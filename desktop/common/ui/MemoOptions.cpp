/*
 * Applies the stored word wrap and font options to a text editor, reading both anew at each call.
 */
#include "desktop/common/ui/MemoOptions.h"
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/common/ui/FontText.h"
#include "desktop/common/ui/ListHelpers.h"

#include <QTextEdit>

void ApplyMemoOptions(QTextEdit* edit)
{
    SetEditorWordWrap(edit, ReadOptionInteger(SOptView, SOptWordWrap, 1) != 0);
    TFontSpec spec;
    // A font text that does not parse leaves the editor's font and colour as they are.
    if (StringToFont(spec, ReadOptionString(SOptView, SOptMemoFont, QString()))) {
        edit->setFont(FontOfSpec(spec, edit->font()));
        edit->setTextColor(ColorOfSpec(spec));
    }
}
