#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

namespace veltrum::discovery {

// A result folder as a tree: Java packages (a chain of folders with nothing
// else in them shown as one dotted name), then their classes; each smali*
// folder a branch of packages of its own; res/ and the other folders and
// files as they lie. Folders are listed only when they are opened, so a
// result of tens of thousands of classes shows at once.
class ResultTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { PathRole = Qt::UserRole + 1, KindRole };
    enum class Kind { Package, JavaClass, Branch, Folder, File };

    explicit ResultTreeModel(QObject *parent = nullptr);
    ~ResultTreeModel() override;

    // Shows this folder; empty shows nothing.
    void setRootFolder(const QString &folder);
    QString rootFolder() const { return m_rootFolder; }

    // The index of a file or folder below the root, opening the folders on
    // the way; invalid when it is not in the tree.
    QModelIndex indexForPath(const QString &path);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(Node *node) const;
    void fill(Node *node) const;

    std::unique_ptr<Node> m_root;
    QString m_rootFolder;
};

} // namespace veltrum::discovery
