/*
 * Backs a Qt tree view of a result folder with a tree of Node objects, each owning its children
 * and loaded only when needed. setRootFolder builds the top level at once: the contents of src/
 * lifted to the top as packages, then the root's other entries ranked so smali* branches come
 * first, then res, other folders and files. Deeper folders stay unlisted until the view calls
 * fetchMore, which lists them through fill into a scratch node and moves the children in between
 * beginInsertRows and endInsertRows. Each index carries its Node pointer, so parent and data need
 * no lookup, and indexForPath walks down by path prefix, fetching as it goes.
 */
#include "discovery/resulttreemodel.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace veltrum::discovery {

// One entry of the tree. row must equal its position in parent's children, because indexOf builds
// indexes from it. fetched tells whether the children have been listed. A node owns its children
// through unique_ptr, so parent pointers stay valid until the tree is replaced.
struct ResultTreeModel::Node
{
    QString name;
    QString path;
    Kind kind = Kind::File;
    // Below src/ and smali*/, folders are packages and chains fold into one.
    bool packages = false;
    Node *parent = nullptr;
    int row = 0;
    bool fetched = false;
    std::vector<std::unique_ptr<Node>> children;

    // JavaClass and File are leaves; only the three folder kinds can be fetched or show an expand
    // arrow.
    bool isFolder() const { return kind == Kind::Package || kind == Kind::Branch || kind == Kind::Folder; }
};

namespace {

QFileInfoList entriesOf(const QString &folder)
{
    // Hidden entries are included. DirsFirst with Name and IgnoreCase puts folders before files,
    // each sorted by name without regard to case, which becomes fill's row order.
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name | QDir::IgnoreCase | QDir::DirsFirst);
}

// The one folder inside a folder that holds nothing else; empty otherwise.
// Reads at most two entries, so a package of 25,000 classes costs no listing.
QString loneSubfolder(const QString &folder)
{
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!it.hasNext())
        return {};
    const QString first = it.next();
    const bool isDir = it.fileInfo().isDir();
    // A second entry, or a lone entry that is a file, means there is no chain; for example com/
    // holding example/ and README.txt gives empty.
    if (it.hasNext() || !isDir)
        return {};
    return first;
}

bool isSmaliFolder(const QString &name)
{
    // Any name with this prefix counts, such as smali_classes2 beside smali.
    return name.startsWith(QLatin1String("smali"));
}

} // namespace

// Starts with an empty root that is already fetched, so a model with no folder set shows no rows
// and never lists a path.
ResultTreeModel::ResultTreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    m_root->kind = Kind::Folder;
    m_root->fetched = true;
}

ResultTreeModel::~ResultTreeModel() = default;

void ResultTreeModel::setRootFolder(const QString &folder)
{
    // The whole tree is rebuilt inside one reset, so every old index and Node pointer is dropped
    // before views ask again.
    beginResetModel();
    m_root = std::make_unique<Node>();
    m_root->kind = Kind::Folder;
    // Made absolute so it compares equal to the absoluteFilePath values that node paths and
    // indexForPath use.
    m_rootFolder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    m_root->path = m_rootFolder;
    m_root->fetched = true;
    if (!m_rootFolder.isEmpty()) {
        // The Java first: its packages stand at the top, src/ itself unnamed.
        const QString src = m_rootFolder + QStringLiteral("/src");
        // src/ is listed into a scratch node marked as packages and its children are moved up, so
        // src itself has no row. Until the loop at the end rewires them, those children still
        // point at the scratch node as parent.
        Node sources;
        sources.path = src;
        sources.kind = Kind::Folder;
        sources.packages = true;
        if (QFileInfo(src).isDir())
            fill(&sources);
        for (auto &child : sources.children)
            m_root->children.push_back(std::move(child));
        std::vector<std::unique_ptr<Node>> rest;
        for (const QFileInfo &entry : entriesOf(m_rootFolder)) {
            // Skipped because its contents already stand at the top.
            if (entry.fileName() == QLatin1String("src") && entry.isDir())
                continue;
            auto node = std::make_unique<Node>();
            node->name = entry.fileName();
            node->path = entry.absoluteFilePath();
            // Top-level folders are Branch, not Folder. Only smali* ones carry packages, so their
            // subfolders become Package nodes and fold into dotted chains.
            node->kind = entry.isDir() ? Kind::Branch : Kind::File;
            node->packages = entry.isDir() && isSmaliFolder(entry.fileName());
            rest.push_back(std::move(node));
        }
        // smali* branches, then res, then everything else as it sorts.
        auto rank = [](const Node &n) {
            if (n.kind == Kind::Branch && isSmaliFolder(n.name))
                return 0;
            if (n.kind == Kind::Branch && n.name == QLatin1String("res"))
                return 1;
            return n.kind == Kind::Branch ? 2 : 3;
        };
        // stable_sort keeps entriesOf's name order within each rank; for example assets, res,
        // smali, smali_classes2, AndroidManifest.xml become smali, smali_classes2, res, assets,
        // AndroidManifest.xml.
        std::stable_sort(rest.begin(), rest.end(), [&rank](const auto &a, const auto &b) { return rank(*a) < rank(*b); });
        for (auto &node : rest)
            m_root->children.push_back(std::move(node));
        // Rows and parents are set only here, after the lifted src children and the ranked entries
        // are joined, so each row equals the node's position in the root's children.
        for (size_t i = 0; i < m_root->children.size(); ++i) {
            m_root->children[i]->parent = m_root.get();
            m_root->children[i]->row = int(i);
        }
    }
    endResetModel();
}

// Lists one folder into its node: folders first, then files, each by name.
void ResultTreeModel::fill(Node *node) const
{
    // Marked fetched even when the folder is empty or cannot be read, so it is never listed twice.
    // Children inherit packages, so a whole src/ or smali* subtree is treated the same way.
    node->fetched = true;
    for (const QFileInfo &entry : entriesOf(node->path)) {
        auto child = std::make_unique<Node>();
        child->parent = node;
        child->packages = node->packages;
        child->path = entry.absoluteFilePath();
        child->name = entry.fileName();
        if (entry.isDir()) {
            child->kind = node->packages ? Kind::Package : Kind::Folder;
            if (node->packages) {
                // A package that holds only one package and nothing else is
                // shown as one with it ("com.example.app").
                for (QString lone = loneSubfolder(child->path); !lone.isEmpty(); lone = loneSubfolder(lone)) {
                    // The name grows and the path moves to the innermost folder, so fetching this
                    // node lists the last folder of the chain rather than the first.
                    child->name += QLatin1Char('.') + QFileInfo(lone).fileName();
                    child->path = QFileInfo(lone).absoluteFilePath();
                }
            }
        } else if (node->packages && entry.suffix() == QLatin1String("java")) {
            // completeBaseName drops only the last suffix, so Foo.java shows as Foo.
            child->kind = Kind::JavaClass;
            child->name = entry.completeBaseName();
        } else {
            child->kind = Kind::File;
        }
        // The row is the position the child is about to take among whatever the node already
        // holds.
        child->row = int(node->children.size());
        node->children.push_back(std::move(child));
    }
}

ResultTreeModel::Node *ResultTreeModel::nodeOf(const QModelIndex &index) const
{
    // An invalid index stands for the root, which is how Qt addresses the top level; a valid one
    // carries the Node pointer given to createIndex.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex ResultTreeModel::indexOf(Node *node) const
{
    // The root and a null parent both map to the invalid index, so top-level rows report no
    // parent.
    return node == m_root.get() || !node ? QModelIndex() : createIndex(node->row, 0, node);
}

QModelIndex ResultTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    // Only column 0 exists, and a row out of range gives an invalid index instead of reading past
    // the vector.
    if (column != 0 || row < 0 || row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex ResultTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int ResultTreeModel::rowCount(const QModelIndex &parent) const
{
    return int(nodeOf(parent)->children.size());
}

int ResultTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ResultTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->name;
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(node->path);
    case PathRole:
        return node->path;
    case KindRole:
        return int(node->kind);
    default:
        return {};
    }
}

bool ResultTreeModel::hasChildren(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    // Unopened folders say yes; opening an empty one takes the arrow away.
    return node->isFolder() && (!node->fetched || !node->children.empty());
}

bool ResultTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    return node->isFolder() && !node->fetched;
}

void ResultTreeModel::fetchMore(const QModelIndex &parent)
{
    // Children are listed into a scratch node first so their count is known before
    // beginInsertRows. An unfetched node has no children yet, so the rows fill set from 0 are
    // already final.
    Node *node = nodeOf(parent);
    if (!node->isFolder() || node->fetched)
        return;
    Node listing;
    listing.path = node->path;
    listing.packages = node->packages;
    fill(&listing);
    node->fetched = true;
    if (listing.children.empty()) {
        // The arrow goes: the view asks hasChildren again on this change.
        emit dataChanged(parent, parent);
        return;
    }
    beginInsertRows(parent, 0, int(listing.children.size()) - 1);
    for (auto &child : listing.children) {
        child->parent = node;
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

QModelIndex ResultTreeModel::indexForPath(const QString &path)
{
    // At each level the walk fetches the node if needed, then follows the child whose path equals
    // wanted or is a folder prefix of it. The added '/' stops res from matching res2. A folded
    // package is followed by its innermost folder, so an in-between folder of a chain, or any path
    // outside the root, finds no child and gives an invalid index.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    Node *node = m_root.get();
    while (node) {
        if (node->path == wanted)
            return indexOf(node);
        if (node->isFolder() && !node->fetched)
            fetchMore(indexOf(node));
        Node *next = nullptr;
        for (auto &child : node->children) {
            if (wanted == child->path || wanted.startsWith(child->path + QLatin1Char('/'))) {
                next = child.get();
                break;
            }
        }
        node = next;
    }
    return {};
}

} // namespace veltrum::discovery
