#pragma once
#include <QString>
#include <QStringView>

// The words of a form document (".FRM"): the element names of the control kinds and
// the attributes the desktop reads. Element names compare without regard to case;
// attribute names exactly. Attributes the desktop does not know are ignored, which
// is how the web extension's own attributes pass.
namespace FormWord {

// Control kinds (children of a page).
inline constexpr QStringView Tree = u"树";
inline constexpr QStringView TreeList = u"树列表";
inline constexpr QStringView Time = u"时间";
inline constexpr QStringView CheckList = u"复选框";
inline constexpr QStringView ComboBox = u"组合框";
inline constexpr QStringView RadioGroup = u"单选框";
inline constexpr QStringView EditBox = u"编辑框";
inline constexpr QStringView Grid = u"表格";
// Items of a combo box or radio group.
inline constexpr QStringView EnumItem = u"枚举";
inline constexpr QStringView QueryItem = u"条目";

// Root, page and control attributes.
inline constexpr QStringView Caption = u"标题";
inline constexpr QStringView Name = u"名称";
inline constexpr QStringView Left = u"左";
inline constexpr QStringView Top = u"上";
inline constexpr QStringView Width = u"宽";
inline constexpr QStringView Height = u"高";
inline constexpr QStringView Align = u"排列";
inline constexpr QStringView Splitter = u"分隔条";
inline constexpr QStringView SaveState = u"保存状态";
inline constexpr QStringView ConfirmSubmit = u"提交确认";
inline constexpr QStringView MultiLineTabs = u"页多行";
inline constexpr QStringView TabStyle = u"页样式";
inline constexpr QStringView Dialog = u"对话框";
inline constexpr QStringView Highlight = u"高亮";

// Control attributes of the choice and text kinds.
inline constexpr QStringView AllowEmpty = u"允许空";
inline constexpr QStringView Sorted = u"排序";
inline constexpr QStringView DropDownList = u"下拉列表";
inline constexpr QStringView ItemIndex = u"索引号";
inline constexpr QStringView Columns = u"列数";
inline constexpr QStringView Password = u"密码";
inline constexpr QStringView AcceptReturn = u"接收回车";
inline constexpr QStringView SingleChoice = u"只允许单选";
inline constexpr QStringView ParamSource = u"参数源";
inline constexpr QStringView Condition = u"条件";
inline constexpr QStringView Value = u"值";
inline constexpr QStringView ExtraValue = u"附加值";

// Attributes of the tree, tree-list and grid kinds; 树 and 列表 name the statements
// of a tree's levels and of a tree-list's choices.
inline constexpr QStringView SelectChildNodes = u"选择子节点";
inline constexpr QStringView TreeWidth = u"树宽度";
inline constexpr QStringView CheckStyle = u"复选样式";
inline constexpr QStringView TreeStatement = u"树";
inline constexpr QStringView ListStatement = u"列表";
inline constexpr QStringView GridEditable = u"BDE可编辑";

// The caption of a page that hides the whole page area, in any letter case.
inline constexpr QStringView HiddenPages = u"{Hide}";
// The window caption of a form whose root gives none.
inline constexpr QStringView DefaultCaption = u"窗体";

} // namespace FormWord

// Whether the element name is one of the eight control kinds.
bool IsControlKind(QStringView elementName);

// A carriage return inside a line of a stored frame state.
inline const QLatin1String EscapedCr("&??RE");
