// Files dropped onto a window: synthesised drag and drop events, offscreen.
#include "app/dropsupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TDropFixture : ::testing::Test
{
    QTemporaryDir Dir;
    QString File(const QString &name)
    {
        const QString path = Dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("1;2\n3;4\n");
        return path;
    }
    static std::unique_ptr<QMimeData> Urls(const QList<QUrl> &urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    // Sends enter and drop as a drag would; returns whether each was accepted.
    static std::pair<bool, bool> DragAndDrop(QWidget &w, const QMimeData &data, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        // What follows the drop runs after it, from the event loop.
        QApplication::processEvents();
        return {enter.isAccepted(), drop.isAccepted()};
    }
};

} // namespace

TEST_F(TDropFixture, KindOfWhatIsDragged)
{
    const struct
    {
        QString Path;
        TDropKind Kind;
    } cases[] = {
        {File(QStringLiteral("a.xtv")), dkSheet},
        {File(QStringLiteral("B.XTV")), dkSheet},
        {File(QStringLiteral("data.csv")), dkData},
        {File(QStringLiteral("data.TXT")), dkData},
        {File(QStringLiteral("picture.png")), dkNone},
        {Dir.filePath(QStringLiteral("missing.xtv")), dkNone}, // a name is not a file
        {Dir.path(), dkNone},                                  // nor is a folder
    };
    for (const auto &c : cases) {
        QString path;
        EXPECT_EQ(DropKind(Urls({QUrl::fromLocalFile(c.Path)}).get(), &path), c.Kind) << c.Path.toStdString();
        EXPECT_EQ(path, c.Kind == dkNone ? QString() : c.Path);
    }
    EXPECT_EQ(DropKind(Urls({QUrl(QStringLiteral("https://host/a.xtv"))}).get()), dkNone);
    EXPECT_EQ(DropKind(nullptr), dkNone);
    QMimeData text;
    text.setText(QStringLiteral("1;2"));
    EXPECT_EQ(DropKind(&text), dkNone);
}

TEST_F(TDropFixture, SheetsOpenAndDataFilesGoThroughTheImportToTheChartUnderTheDrop)
{
    QWidget w;
    w.resize(200, 200);
    auto *drops = new TDropSupport(&w);
    EXPECT_EQ(TDropSupport::Of(&w), drops);
    EXPECT_TRUE(w.acceptDrops());
    QStringList opened;
    std::vector<TImportedFile> imported, added;
    bool acceptImport = true;
    drops->OpenSheet = [&](const QString &path) { opened << path; };
    drops->ChartAt = [](QPoint pos) { return pos.y() < 100 ? 0 : (pos.y() < 150 ? 1 : -1); };
    drops->RunImport = [&](TImportedFile &file) {
        imported.push_back(file);
        return acceptImport;
    };
    drops->AddCurveFromImport = [&](const TImportedFile &file) { return added.push_back(file), true; };

    const QString sheet = File(QStringLiteral("s.xtv")), csv = File(QStringLiteral("d.csv"));
    // A sheet opens wherever it is dropped, also outside every chart.
    EXPECT_EQ(DragAndDrop(w, *Urls({QUrl::fromLocalFile(sheet)}), {10, 180}), std::make_pair(true, true));
    EXPECT_EQ(opened, QStringList{sheet});
    EXPECT_TRUE(imported.empty());

    // A data file becomes a curve of the chart under the drop.
    EXPECT_EQ(DragAndDrop(w, *Urls({QUrl::fromLocalFile(csv)}), {10, 120}), std::make_pair(true, true));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].Chart, 1);
    EXPECT_EQ(added[0].Path, csv);

    // Outside every chart it is refused, and nothing is imported.
    EXPECT_EQ(DragAndDrop(w, *Urls({QUrl::fromLocalFile(csv)}), {10, 180}), std::make_pair(false, false));
    EXPECT_EQ(imported.size(), 1u);

    // Cancelled in the import dialog: no curve.
    acceptImport = false;
    DragAndDrop(w, *Urls({QUrl::fromLocalFile(csv)}), {10, 10});
    EXPECT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported.back().Chart, 0);
    EXPECT_EQ(added.size(), 1u);

    // Other files are refused.
    EXPECT_EQ(DragAndDrop(w, *Urls({QUrl::fromLocalFile(File(QStringLiteral("x.png")))}), {10, 10}),
              std::make_pair(false, false));
    EXPECT_EQ(opened.size(), 1);
}
