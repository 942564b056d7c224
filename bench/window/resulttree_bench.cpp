// The Java Editor's result tree on a generated result of 25,000 classes:
// from setting the folder to the tree painted, and opening its largest
// package, against the peer that lists the whole tree first (a full walk
// into a QStandardItemModel, the plain way to fill a tree), in the same run.
// Two layouts: 250 packages of 100 classes, and one package of 25,000.
#include "discovery/resulttreemodel.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

constexpr int kClasses = 25000;

void makeTree(const QString &root, int packages)
{
    const int perPackage = kClasses / packages;
    for (int p = 0; p < packages; ++p) {
        const QString folder = root + QStringLiteral("/src/com/example/app/p%1").arg(p, 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int c = 0; c < perPackage; ++c) {
            QFile file(folder + QStringLiteral("/C%1.java").arg(c, 5, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
            file.write("class C {}\n");
        }
    }
    QDir().mkpath(root + QStringLiteral("/smali/com/example"));
    QDir().mkpath(root + QStringLiteral("/res/values"));
}

// The view painted: every pending event handled, the paint included.
double shownIn(QTreeView &view, const std::function<void()> &fill)
{
    QElapsedTimer clock;
    clock.start();
    fill();
    view.repaint();
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The peer: every folder and file read before the view shows anything.
void fillEagerly(QStandardItemModel &model, const QString &root)
{
    model.clear();
    QHash<QString, QStandardItem *> folders;
    folders.insert(root, model.invisibleRootItem());
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    std::sort(paths.begin(), paths.end());
    for (const QString &path : std::as_const(paths)) {
        const QFileInfo info(path);
        auto *item = new QStandardItem(info.fileName());
        folders.value(info.absolutePath(), model.invisibleRootItem())->appendRow(item);
        if (info.isDir())
            folders.insert(path, item);
    }
}

template<typename T>
T median(QList<T> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    constexpr int rounds = 5;

    for (const int packages : {250, 1}) {
        QTemporaryDir dir;
        const QString root = dir.path() + QStringLiteral("/OutPut_big/big");
        makeTree(root, packages);

        QList<double> lazyShown, lazyOpen, eagerShown;
        for (int round = 0; round < rounds; ++round) {
            QTreeView view;
            view.setUniformRowHeights(true);
            view.setHeaderHidden(true);
            view.resize(260, 500);
            view.show();
            veltrum::discovery::ResultTreeModel model;
            view.setModel(&model);
            lazyShown << shownIn(view, [&] { model.setRootFolder(root); });
            // The one top node holds every package (or every class).
            lazyOpen << shownIn(view, [&] {
                const QModelIndex top = model.index(0, 0);
                view.expand(top);
                if (packages > 1)
                    view.expand(model.index(0, 0, top));
            });

            QTreeView peerView;
            peerView.setUniformRowHeights(true);
            peerView.setHeaderHidden(true);
            peerView.resize(260, 500);
            peerView.show();
            QStandardItemModel peer;
            peerView.setModel(&peer);
            eagerShown << shownIn(peerView, [&] { fillEagerly(peer, root); });
        }
        const double shown = median(lazyShown);
        const double eager = median(eagerShown);
        out << QStringLiteral("result tree, %1 classes in %2 package(s), median of %3:\n").arg(kClasses).arg(packages).arg(rounds);
        out << QStringLiteral("  shown (folder set to tree painted): %1 ms (target 200 ms)\n").arg(shown, 0, 'f', 1);
        out << QStringLiteral("  largest package opened and painted:  %1 ms\n").arg(median(lazyOpen), 0, 'f', 1);
        out << QStringLiteral("  peer, whole tree listed first:       %1 ms\n").arg(eager, 0, 'f', 1);
        out << QStringLiteral("  shown / peer: %1\n").arg(shown / eager, 0, 'f', 3);
        out.flush();
    }
    return 0;
}
