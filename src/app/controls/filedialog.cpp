/*
 * Runs a file dialog from a request and returns the chosen path, or lets an installed handler
 * answer in its place. Requests carry filters in the "|" form, which is what a handler sees; the
 * conversion to Qt's form happens only for a real dialog.
 */
#include "app/controls/filedialog.h"

#include "app/apppaths.h"
#include "app/controls/modal.h"
#include "model/translate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {
// Being a local static, the handler is built on first use and so is ready however early it is set.
TFileDialogHandler &handler()
{
    static TFileDialogHandler h;
    return h;
}
} // namespace

QString QtFileFilter(const QString &AFilter)
{
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    QStringList out;
    // Takes the parts in pairs and ignores a last one without a partner. "Text|*.txt|all|*.*"
    // becomes "Text (*.txt);;all (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return out.join(QStringLiteral(";;"));
}

QString KindFilter(const QString &AKindText, const QString &AExt)
{
    return AKindText + QStringLiteral("|*.") + AExt + QLatin1Char('|') + _("all") + QStringLiteral("|*.*");
}

QString RunFileDialog(const TFileDialogRequest &ARequest)
{
    if (handler())
        return handler()(ARequest);
    QFileDialog dlg(nullptr, ARequest.Title, ARequest.Folder, QtFileFilter(ARequest.Filter));
    dlg.setAcceptMode(ARequest.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(ARequest.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(ARequest.DefaultExt);
    if (!ARequest.FileName.isEmpty())
        dlg.selectFile(ARequest.FileName);
    if (RunModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler AHandler)
{
    // The old handler is moved out before it is replaced, so the caller can put it back later.
    TFileDialogHandler previous = std::move(handler());
    handler() = std::move(AHandler);
    return previous;
}

TFileDialogRequest TemplateFileRequest(bool ASave, const QString &ATitle, const QString &AKindText,
                                       const QString &AExt, const QString &ALastTemplate)
{
    TFileDialogRequest r;
    r.Save = ASave;
    r.Title = ATitle;
    r.Folder = ALastTemplate.isEmpty() ? AppPaths().TemplatePath : QFileInfo(ALastTemplate).absolutePath();
    r.FileName = ASave ? QString() : QStringLiteral("*.") + AExt;
    r.Filter = KindFilter(AKindText, AExt);
    r.DefaultExt = AExt;
    return r;
}
