#pragma once
#include "platform/data/EngineDialect.h"
#include "platform/data/FieldType.h"
#include <QString>
#include <QVariantList>

// What the engine tests of one field when a dataset locates a record: a condition
// on `column` that every row the dataset's own comparison takes (the field holds
// `want`, with loCaseInsensitive and loPartialKey as `options` say) also meets, its
// constants appended to `binds`. The engine only narrows the rows; the dataset
// still compares each row it is handed, so a row whose value is stored in another
// form than its field's, or a case the engine folds otherwise, is handed over
// rather than missed. Empty where the engine cannot narrow the field at all.
QString LocateCondition(TNativeApi api, const QString& column, TFieldType type, const QVariant& want, int options,
                        QVariantList& binds);
