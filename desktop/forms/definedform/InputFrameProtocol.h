#pragma once
#include "core/common/ParamList.h"
#include <QString>
#include <functional>

class QMetaObject;
class QWidget;

// How a defined form talks to the frames placed in it without knowing their
// classes: each frame class offers the steps it publishes through a table of its
// named member functions, registered once with the frame kind; a step the class
// does not publish is left empty and the form skips it.
//
// The members a frame class may publish, looked up by exactly these names:
//   void SetCaptionMethod(const QString& caption)   the control's 标题 while placed
//   QString GetCheckValidString()                   on OK: empty when acceptable
//   QWidget* GetFocusControl()                      the control that failed gets focus
//   QString GetStatus()                             on close: the state to remember
//   void SetStatus(const QString& status)           after building: a remembered state
//   void SetResultString(TParamList& results, const QString& prefix)
//                                                    after OK: entries prefix + key
//   void SelectFirstNode()                          trees: restore without a state
// ApplyOptions (a Q_INVOKABLE method) is found by the shell with every frame's.
struct TInputFrameProtocol {
    // The frame's class name in state keys ("TFmComboBox"), however the class is called.
    QString StateClass;
    std::function<void(QWidget*, const QString&)> SetCaptionMethod;
    std::function<QString(QWidget*)> GetCheckValidString;
    std::function<QWidget*(QWidget*)> GetFocusControl;
    std::function<QString(QWidget*)> GetStatus;
    std::function<void(QWidget*, const QString&)> SetStatus;
    std::function<void(QWidget*, TParamList&, const QString&)> SetResultString;
    std::function<void(QWidget*)> SelectFirstNode;
};

// The table of the frame class F: each member F publishes, none else.
template <class F>
TInputFrameProtocol InputFrameProtocolOf(const QString& stateClass)
{
    TInputFrameProtocol p;
    p.StateClass = stateClass;
    const auto frame = [](QWidget* w) { return static_cast<F*>(w); };
    if constexpr (requires(F& f, const QString& s) { f.SetCaptionMethod(s); })
        p.SetCaptionMethod = [frame](QWidget* w, const QString& s) { frame(w)->SetCaptionMethod(s); };
    if constexpr (requires(F& f) { { f.GetCheckValidString() } -> std::convertible_to<QString>; })
        p.GetCheckValidString = [frame](QWidget* w) { return frame(w)->GetCheckValidString(); };
    if constexpr (requires(F& f) { { f.GetFocusControl() } -> std::convertible_to<QWidget*>; })
        p.GetFocusControl = [frame](QWidget* w) -> QWidget* { return frame(w)->GetFocusControl(); };
    if constexpr (requires(F& f) { { f.GetStatus() } -> std::convertible_to<QString>; })
        p.GetStatus = [frame](QWidget* w) { return frame(w)->GetStatus(); };
    if constexpr (requires(F& f, const QString& s) { f.SetStatus(s); })
        p.SetStatus = [frame](QWidget* w, const QString& s) { frame(w)->SetStatus(s); };
    if constexpr (requires(F& f, TParamList& r, const QString& s) { f.SetResultString(r, s); })
        p.SetResultString = [frame](QWidget* w, TParamList& r, const QString& s) { frame(w)->SetResultString(r, s); };
    if constexpr (requires(F& f) { f.SelectFirstNode(); })
        p.SelectFirstNode = [frame](QWidget* w) { frame(w)->SelectFirstNode(); };
    return p;
}

// The dynamic property in which a placed frame keeps its control's name (empty when
// it has none), for a frame that has no caption to name itself by.
inline constexpr char ControlNameProperty[] = "ControlName";

void RegisterInputFrameProtocol(const QMetaObject* frameClass, TInputFrameProtocol protocol);
// The table of the frame's class (or of its nearest registered base class); none
// for a widget that is no registered frame.
const TInputFrameProtocol* InputFrameProtocol(const QWidget* frame);
