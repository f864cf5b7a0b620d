// Files dropped onto the program's windows: a sheet opens as Load opens it; a column data file
// dropped onto a chart goes through the import dialog to become a data curve of that chart.
#pragma once

#include "dataio/csvimport.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QMimeData;
class QWidget;

enum TDropKind { dkNone, dkSheet, dkData };

// What a drag carries, judged by the first local file's extension; APath receives that file. Only
// one file is taken: dropping several sheets could open only one of them anyway.
TDropKind DropKind(const QMimeData *AData, QString *APath = nullptr);

// Where the import dialog's choices go: the chart and the file with the format and columns chosen.
struct TImportedFile
{
    int Chart = -1;
    QString Path;
    TCsvFormatSettings Format;
    TImportSettings Settings;
    bool TimeSeries = false;   // X holds dates
    std::vector<int> YColumns; // one curve each; empty: Settings.YCols alone
    QStringList Header;        // the names the file's header gives its columns
};

class TDropSupport final : public QObject
{
    Q_OBJECT

public:
    // Opens a dropped sheet; the owner asks to save the open sheet first, as Load does.
    std::function<void(const QString &APath)> OpenSheet;
    // The chart under a point of the watched widget, -1 for none. Without it data files are refused.
    std::function<int(QPoint APos)> ChartAt;
    // Runs the import dialog for a dropped data file; false when cancelled. Tests replace it.
    std::function<bool(TImportedFile &AFile)> RunImport;
    // Makes the data curve from the accepted import (the main window's AddCurveFromImport).
    std::function<bool(const TImportedFile &AFile)> AddCurveFromImport;

    // Watches AWidget (which then accepts drops) with this object's actions.
    explicit TDropSupport(QWidget *AWidget);
    // The drop support installed on AWidget, if any.
    static TDropSupport *Of(QWidget *AWidget);

    // A drop at APos of the watched widget, as the drop event handles it; true when taken.
    bool Drop(const QMimeData *AData, QPoint APos);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    bool Accepts(const QMimeData *AData, QPoint APos) const;
    QWidget *FWidget;
};

// The import dialog over AParent with the program's import defaults for X and Y columns.
bool RunImportDialog(QWidget *AParent, TImportedFile &AFile);

class TfrmSheet;
class TfrmView;
// The main window takes sheets anywhere and data files on a row of its chart list; the view window
// takes sheets anywhere and data files on a chart.
void InstallMainWindowDrops(TfrmSheet *AMain);
void InstallViewDrops(TfrmSheet *AMain, TfrmView *AView);
