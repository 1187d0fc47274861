/*
 * Forwards record editing to the single editor installed through SetItemPropertyEditor; only the
 * pointer is kept, so the editor must stay alive while it is installed.
 */
#include "core/schema/systables/ItemPropertyEditor.h"
#include "platform/base/Exception.h"

namespace {
TItemPropertyEditor* Editor = nullptr;
}

void SetItemPropertyEditor(TItemPropertyEditor* editor)
{
    Editor = editor;
}

bool EditItemProperties(TDataSet* dataset, const QList<TColumnEditRule>& rules, const QString& captionSuffix,
                        const TRecordPost& post)
{
    if (!Editor)
        throw Exception(QStringLiteral("属性编辑器尚未提供, 此功能暂不可用."));
    return Editor->Edit(dataset, rules, captionSuffix, post);
}
