// The way back: Build APK... turns a decoded folder into a signed APK with
// the build job, and the Options page's signing group says with which key.
#include "ui/main.h"
#include "ui/namedwidget.h"
#include "ui/windowjobhost.h"

#include "core/settings.h"
#include "pipeline/buildjob.h"
#include "pipeline/locations.h"
#include "pipeline/signingkey.h"
#include "widgets/collapsiblegroupbox.h"
#include "widgets/fonts.h"
#include "widgets/pathedit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>
#include <optional>

namespace veltrum::ui {

namespace {

// Lays out the Options page's signing group, keeps its fields enabled and shown to match the
// chosen password source, moves them to and from core::Settings, and starts a build of a decoded
// folder. buildBuildCommands places the widgets and wires browsing, keystore edits and source
// changes to updateSigningControls, which has to run after each such change. BuildApk1Click takes
// a folder from buildFolderDefault or a dialog, fills a BuildRequest from the fields and the
// stored debug key password, and passes it to runJob. A scope guard overwrites every password in
// the request on each way out of the click.
const QString kApktoolYml = QStringLiteral("/apktool.yml");

bool isDecodedFolder(const QString &folder)
{
    // An empty folder is refused first, since "" plus kApktoolYml would test a file at the
    // filesystem root.
    return !folder.isEmpty() && QFileInfo(folder + kApktoolYml).isFile();
}

void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setToolTipDuration(5000);
}

// Overwrites a password's characters before its memory goes back; a copy
// shared with another string is detached first, so only ours is touched.
void forget(QByteArray &bytes)
{
    // Filling before clearing matters: clear alone would give the buffer back with the password's
    // bytes still in it.
    bytes.fill('\0');
    bytes.clear();
}

void forget(QString &text)
{
    // The same for text: each character becomes QChar(0) before the buffer is released.
    text.fill(QChar(0));
    text.clear();
}

} // namespace

void TForm1::buildBuildCommands()
{
    const QFont heading = widgets::HeadingFont();
    const QFont plain = widgets::WindowFont();
    // Beside the cache, as tall as the groups before it: four rows of a
    // label and a field.
    JvgGroupBox3 = named<CollapsibleGroupBox>("JvgGroupBox3", QStringLiteral("Signing rebuilt APKs"), TabSheet2);
    JvgGroupBox3->setFont(heading);

    // Each caption is sized to its text here, so its width is known when labelWidth is computed
    // below.
    auto caption = [&](const char *name, const QString &text) {
        auto *label = named<QLabel>(name, text, JvgGroupBox3);
        label->setFont(heading);
        label->adjustSize();
        return label;
    };
    Label16 = caption("Label16", QStringLiteral("Keystore"));
    Label17 = caption("Label17", QStringLiteral("Alias"));
    Label18 = caption("Label18", QStringLiteral("Password"));
    Label19 = caption("Label19", QStringLiteral("File"));

    JvFilenameEdit1 = named<PathEdit>("JvFilenameEdit1", PathEdit::Kind::File, JvgGroupBox3);
    JvFilenameEdit1->lineEdit()->setPlaceholderText(QStringLiteral("empty: your own debug key"));
    setHint(JvFilenameEdit1, QStringLiteral("A keystore of your own (.jks, .p12, .keystore); leave it empty\n"
                                            "to sign with the debug key the program makes for you"));
    Edit2 = named<QLineEdit>("Edit2", QString(), JvgGroupBox3);
    setHint(Edit2, QStringLiteral("The name of the key in the keystore"));
    ComboBox1 = named<QComboBox>("ComboBox1", JvgGroupBox3);
    // In Settings::PasswordSource's order.
    ComboBox1->addItems({QStringLiteral("Ask at each build"), QStringLiteral("Read from a file"),
                         QStringLiteral("Read from an environment variable")});
    setHint(ComboBox1, QStringLiteral("A typed password is never saved; the tools read every kind\n"
                                      "from a private file or the environment, never from their arguments"));
    JvFilenameEdit2 = named<PathEdit>("JvFilenameEdit2", PathEdit::Kind::File, JvgGroupBox3);
    setHint(JvFilenameEdit2, QStringLiteral("A file whose first line is the keystore's password"));
    Edit3 = named<QLineEdit>("Edit3", QString(), JvgGroupBox3);
    Edit3->setPlaceholderText(QStringLiteral("e.g. KS_PASS"));
    setHint(Edit3, QStringLiteral("The name of a variable set in the program's environment"));
    for (QWidget *field : {static_cast<QWidget *>(JvFilenameEdit1), static_cast<QWidget *>(Edit2),
                           static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(JvFilenameEdit2),
                           static_cast<QWidget *>(Edit3)})
        field->setFont(plain);

    // Label19 is left out because its text switches between "File" and "Variable"; measuring
    // "Variable" instead keeps the field column still when the source changes.
    const int labelWidth = std::max({Label16->width(), Label17->width(), Label18->width(),
                                     QFontMetrics(heading).horizontalAdvance(QStringLiteral("Variable"))});
    // A 4 px margin, the label column, then a 6 px gap: a labelWidth of 60 puts every field at x =
    // 70.
    const int left = 4 + labelWidth + 6;
    const int groupLeft = JvgGroupBox2->geometry().right() + 9;
    // The rest of the page's designed width, less the margin the groups keep.
    const int width = DesignWidth - groupLeft - 2 * JvgGroupBox1->x() - 4;
    // Fields end 6 px short of the group's right edge.
    const int fieldWidth = width - left - 6;
    // Rows are 26 px apart, leaving 5 px between 21 px fields.
    const int rows[] = {25, 51, 77, 103};
    const int fieldHeight = 21;
    auto place = [&](QLabel *label, QWidget *field, int y, int w) {
        // Centres the label on its field: a 15 px label on a row at y = 51 lands at y = 54.
        label->move(4, y + (fieldHeight - label->height()) / 2);
        label->setBuddy(field);
        field->setGeometry(left, y, w, fieldHeight);
    };
    place(Label16, JvFilenameEdit1, rows[0], fieldWidth);
    // The alias and the source list are capped at 160 px; the list gets at least its size hint
    // unless fieldWidth is smaller.
    place(Label17, Edit2, rows[1], qMin(fieldWidth, 160));
    place(Label18, ComboBox1, rows[2], qMin(fieldWidth, qMax(ComboBox1->sizeHint().width(), 160)));
    place(Label19, JvFilenameEdit2, rows[3], fieldWidth);
    // Edit3 has no label of its own: it shares row 3 and Label19 with JvFilenameEdit2, and
    // updateSigningControls shows only one of the two.
    Edit3->setGeometry(left, rows[3], qMin(fieldWidth, 160), fieldHeight);
    // Same top and height as JvgGroupBox1, so the groups line up.
    JvgGroupBox3->setGeometry(groupLeft, JvgGroupBox1->y(), width, JvgGroupBox1->height());

    for (PathEdit *field : {JvFilenameEdit1, JvFilenameEdit2}) {
        connect(field, &PathEdit::browseRequested, this, [this, field] {
            guarded([this, field] {
                const QString filter = field == JvFilenameEdit1
                    ? QStringLiteral("Keystores (*.jks *.p12 *.pfx *.keystore *.bks);;All files (*)")
                    : QStringLiteral("All files (*)");
                const QString chosen = m_dialogs->openFileName(this, field->path(), filter);
                // A cancelled dialog leaves the field's path as it was.
                if (!chosen.isEmpty())
                    field->setText(chosen);
            });
        });
    }
    connect(JvFilenameEdit1, &PathEdit::textChanged, this, [this] { updateSigningControls(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { updateSigningControls(); });
    // Run once so the controls match the default source before any settings are loaded.
    updateSigningControls();
}

void TForm1::updateSigningControls()
{
    // A keystore path that is only spaces counts as none, which means the debug key; alias and
    // password controls are then disabled.
    const bool ownKey = !JvFilenameEdit1->text().trimmed().isEmpty();
    // The index is cast straight to PasswordSource, so the list's items must stay in the enum's
    // order.
    const auto source = core::Settings::PasswordSource(ComboBox1->currentIndex());
    for (QWidget *control : {static_cast<QWidget *>(Label17), static_cast<QWidget *>(Edit2),
                             static_cast<QWidget *>(Label18), static_cast<QWidget *>(ComboBox1),
                             static_cast<QWidget *>(Label19), static_cast<QWidget *>(JvFilenameEdit2),
                             static_cast<QWidget *>(Edit3)})
        control->setEnabled(ownKey);
    const bool fromFile = source == core::Settings::PasswordSource::File;
    const bool fromVariable = source == core::Settings::PasswordSource::Environment;
    // The text is set before adjustSize so the label's width follows it; with Ask the label is
    // hidden along with both fields.
    Label19->setText(fromVariable ? QStringLiteral("Variable") : QStringLiteral("File"));
    Label19->adjustSize();
    Label19->setVisible(fromFile || fromVariable);
    JvFilenameEdit2->setVisible(fromFile);
    Edit3->setVisible(fromVariable);
}

void TForm1::loadSigningSettings(const core::Settings &settings)
{
    JvFilenameEdit1->setText(settings.keystore);
    Edit2->setText(settings.keyAlias);
    ComboBox1->setCurrentIndex(int(settings.passwordSource));
    JvFilenameEdit2->setText(settings.passwordFile);
    Edit3->setText(settings.passwordVariable);
    // The debug key password has no field; it is kept in a member for each request, and
    // saveSigningSettings never writes it back.
    m_debugKeyPassword = settings.debugKeyPassword;
    updateSigningControls();
}

void TForm1::saveSigningSettings(core::Settings &settings) const
{
    settings.keystore = JvFilenameEdit1->text().trimmed();
    settings.keyAlias = Edit2->text().trimmed();
    settings.passwordSource = core::Settings::PasswordSource(ComboBox1->currentIndex());
    settings.passwordFile = JvFilenameEdit2->text().trimmed();
    settings.passwordVariable = Edit3->text().trimmed();
}

QString TForm1::buildFolderDefault() const
{
    // After a run, only its folder is offered, and only while it still holds apktool.yml;
    // otherwise the result is empty and the user is asked.
    if (!m_lastResultFolder.isEmpty())
        return isDecodedFolder(m_lastResultFolder) ? m_lastResultFolder : QString();
    // No run since the fields last changed: the result they name, which an
    // earlier session may have made.
    const QString named = DeriveOutputFolder() + QLatin1Char('/')
        + pipeline::ResultFolderName(JvDirectoryEdit2->path());
    // The found folder is returned absolute and cleaned.
    return isDecodedFolder(named) ? QDir::cleanPath(QFileInfo(named).absoluteFilePath()) : QString();
}

void TForm1::BuildApk1Click()
{
    // A click queued while a run was starting is refused, as DeCompile's is.
    if (m_jobRunning)
        return;
    PageControl1->setCurrentWidget(TabSheet1);
    QString folder = buildFolderDefault();
    if (folder.isEmpty()) {
        // Nearest first: the last result, the output folder, the home folder.
        QString start = m_lastResultFolder.isEmpty() ? outputFolderToOpen() : m_lastResultFolder;
        // A start that is no existing folder falls back to the home folder.
        if (!QFileInfo(start).isDir())
            start = QDir::homePath();
        folder = m_dialogs->existingDirectory(this, start);
        // A cancelled folder dialog starts nothing.
        if (folder.isEmpty())
            return;
    }

    pipeline::BuildRequest request;
    request.folder = folder;
    request.executableFolder = m_executableFolder;
    request.keyFolder = m_keyFolder;
    request.debugKeyPassword = m_debugKeyPassword.toUtf8();
    // Runs on every exit from here on, including a cancelled password prompt and the end of
    // runJob.
    const auto cleanUp = qScopeGuard([&request] {
        forget(request.debugKeyPassword);
        if (request.key)
            forget(request.key->password.text);
    });

    const QString keystore = JvFilenameEdit1->path().trimmed();
    if (!keystore.isEmpty()) {
        // The password is left empty here and set below according to the chosen source.
        pipeline::SigningKey key{keystore, Edit2->text().trimmed(), {}};
        switch (core::Settings::PasswordSource(ComboBox1->currentIndex())) {
        case core::Settings::PasswordSource::Ask: {
            // Asked only when the build could use it: the job says what else
            // is wrong (no apktool.yml, no keystore, no alias) without a question.
            key.password = pipeline::KeyPassword::fromText(QByteArray());
            // The probe is checked with a non-empty password in place of the one not yet asked, so
            // only keystore and alias decide whether the prompt is shown.
            const pipeline::SigningKey probe{key.keystore, key.alias, pipeline::KeyPassword::fromText("-")};
            if (isDecodedFolder(folder) && probe.problem().isEmpty()) {
                std::optional<QString> typed = m_dialogs->password(
                    this, QStringLiteral("The password of the keystore %1:").arg(QDir::toNativeSeparators(keystore)));
                // A cancelled prompt cancels the build.
                if (!typed)
                    return;
                key.password.text = typed->toUtf8();
                // The typed copy is overwritten as soon as its UTF-8 bytes are in the key.
                forget(*typed);
            }
            break;
        }
        case core::Settings::PasswordSource::File:
            key.password = pipeline::KeyPassword::fromFile(JvFilenameEdit2->path().trimmed());
            break;
        case core::Settings::PasswordSource::Environment:
            key.password = pipeline::KeyPassword::fromEnvironment(Edit3->text().trimmed());
            break;
        }
        // Moved into the request so the guard's forget reaches the password wherever it ends up.
        request.key = std::move(key);
    }

    // Step-based progress holds only for this build; the guard resets it however the function
    // returns.
    m_progressBySteps = true;
    const auto steps = qScopeGuard([this] { m_progressBySteps = false; });
    runJob([this, &request](WindowJobHost &host) {
        pipeline::BuildJob job(host, m_stopDecompile);
        job.run(request);
    });
}

} // namespace veltrum::ui
