/*
 * Tests fill the public answer fields before they drive the window or a dialog, then read the
 * recording lists and counters to check what was asked. Each override appends its text, title,
 * filter or start path to its own list and returns the matching scripted answer.
 * errorOfferingClose goes through error, so a close offer also shows up in errors and errorTitles.
 * printPreview counts every call but draws only when previewPdf names a file.
 */
#pragma once

#include "ui/dialogs.h"

#include <QPrinter>
#include <QStringList>

#include <functional>
#include <optional>

namespace veltrum::test {

// Records every box the window shows and answers from scripted values, so no
// modal loop ever blocks a test.
class FakeDialogs : public ui::Dialogs
{
public:
    // Each list grows by one entry per call of its box, in call order; error adds to errorTitles
    // and errors together, so the two stay index-aligned.
    QStringList warnings, confirms, messages, errors, errorTitles;
    bool confirmAnswer = true;
    QString openAnswer, saveAnswer, directoryAnswer, selectAnswer;
    QStringList saveStartPaths, saveFilters;
    QStringList saveQuestions;
    // Cancel unless a test sets another answer, so an unscripted save question leaves the unsaved
    // edit alone.
    panes::SaveChanges saveChangesAnswer = panes::SaveChanges::Cancel;
    std::function<void()> onWarning; // runs inside the warning, as a modal loop would

    void warning(QWidget *, const QString &text) override
    {
        warnings << text;
        if (onWarning)
            onWarning();
    }
    bool confirm(QWidget *, const QString &text) override
    {
        confirms << text;
        return confirmAnswer;
    }
    void message(QWidget *, const QString &text) override { messages << text; }
    void error(QWidget *, const QString &title, const QString &text) override
    {
        errorTitles << title;
        errors << text;
    }
    // Returns closeWithoutSavingAnswer, false by default, and adds one to closeOffers each time.
    bool errorOfferingClose(QWidget *parent, const QString &title, const QString &text) override
    {
        error(parent, title, text);
        ++closeOffers;
        return closeWithoutSavingAnswer;
    }
    // The start path is dropped and only the latest filter is kept; an empty openAnswer reads as a
    // cancelled dialog.
    QString openFileName(QWidget *, const QString &, const QString &filter) override
    {
        lastFilter = filter;
        return openAnswer;
    }
    // Keeps the request's initial path and name filters per call, so a test can check every save
    // dialog it caused.
    QString saveFileName(QWidget *, const panes::SaveDialogRequest &request) override
    {
        saveStartPaths << request.initialPath;
        saveFilters << request.nameFilters;
        return saveAnswer;
    }
    QString existingDirectory(QWidget *, const QString &startPath) override
    {
        directoryStarts << startPath;
        return directoryAnswer;
    }
    QStringList directoryStarts;
    QString selectDirectory(QWidget *) override { return selectAnswer; }
    panes::SaveChanges askSaveChanges(QWidget *, const QString &fileName) override
    {
        saveQuestions << fileName;
        return saveChangesAnswer;
    }

    // Nothing: the user cancels.
    std::optional<QString> password(QWidget *, const QString &prompt) override
    {
        // passwordAnswer is empty unless set, so an unscripted prompt counts as a cancel.
        passwordPrompts << prompt;
        return passwordAnswer;
    }
    QStringList passwordPrompts;
    std::optional<QString> passwordAnswer;

    // With a file name, the preview's drawing goes into that PDF file.
    void printPreview(QWidget *, QPrinter &printer, const std::function<void()> &paint) override
    {
        ++previews;
        if (previewPdf.isEmpty())
            return;
        // Sets PDF output before the file name, so that paint writes its pages into previewPdf.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(previewPdf);
        paint();
    }

    int previews = 0;
    QString previewPdf;
    int closeOffers = 0;
    bool closeWithoutSavingAnswer = false;
    QString lastFilter;
};

} // namespace veltrum::test
