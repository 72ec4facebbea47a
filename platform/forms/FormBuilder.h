#pragma once
// Builds a form from a ParseDfm tree: components created through the class
// registry, properties set through the class tables, nested blocks inserted
// into their parents, component references resolved once everything
// exists, events collected for the script to bind by name.
#include "platform/forms/Form.h"
#include "pasparse/uDFMParser.h"

namespace forms {

// One "OnClick = Button1Click" line of form text.
struct TFormEvent {
    TComponent *Component = nullptr;
    QString ComponentName;
    QString Event;
    QString Handler;
    int Line = 0;
};

struct TFormBuildResult {
    TForm *Form = nullptr;        // null when building failed
    QStringList Errors;           // "[DFM Error]" texts of what was skipped
    std::vector<TFormEvent> Events;
};

struct TFormBuildOptions {
    // Errors (unknown class or property) stop the build and free the form
    // when set; otherwise they are collected and the rest is built.
    bool StopOnError = true;
};

// The text of a form error naming the component and the line (0: binary
// form, no line).
QString DfmErrorText(const QString &message, const QString &component, int line);

// Builds the form described by the tree. The root's class may be TForm or
// any class name descending from it in form text (TForm1: the form's own
// class); owner is the new form's owner.
TFormBuildResult BuildForm(const TDfmTree &tree, TComponent *owner, const TFormBuildOptions &options = {});
// Reads form text or a binary form and builds it; a parse error is an error
// of the result.
TFormBuildResult BuildFormFromData(const QByteArray &data, TComponent *owner, const TFormBuildOptions &options = {});

// Reads a form file (a regular file, links followed) and builds it.
TFormBuildResult LoadFormFile(const QString &fileName, TComponent *owner, const TFormBuildOptions &options = {});

// Checks that every collected handler exists: hasHandler answers for a
// routine name. Each missing one is an error text.
QStringList CheckEventHandlers(const std::vector<TFormEvent> &events,
                               const std::function<bool(const QString &)> &hasHandler);

// Assigns one form-text property (path "Font.Name", "Lines.Strings",
// "Panels") to a component; false with error set when it cannot.
bool AssignDfmProperty(TComponent *component, const TDfmProperty &prop, QString &error,
                       std::vector<std::pair<std::function<void()>, int>> *fixups = nullptr);

} // namespace forms
