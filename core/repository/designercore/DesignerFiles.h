#pragma once
#include <QString>

// The definition files of the designer in the program folder's "XML" folder. Names
// are matched without regard to letter case, since the files ship with whatever
// case their authors gave them.
namespace DesignerFiles {

// The existing file whose path below the program folder matches relative in every
// segment without regard to case (the exact name first); empty when there is none.
QString FindProgramFile(const QString& relative);
// "XML/" + kind + ".XML": the schema of a kind ("QRY"); raises "[%s] 没有找到." when
// it is missing.
QString SchemaFile(const QString& kind);
// "XML/" + kind + "Default.XML": the template; empty when it is missing.
QString TemplateFile(const QString& kind);
// "XML/Express.xml": the expression palette; raises when it is missing.
QString PaletteFile();

} // namespace DesignerFiles
