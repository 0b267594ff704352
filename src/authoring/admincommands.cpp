// The editor window's commands on the open test and its questions, bound to the editor model.
#include "authoring/adminform.h"
#include "authoring/checktestresultform.h"
#include "authoring/testcheck.h"
#include "platform/system/messages.h"
#include "authoring/answergrid.h"
#include "authoring/deletetestform.h"
#include "authoring/editor.h"
#include "authoring/maintenance.h"
#include "authoring/edittitleform.h"
#include "authoring/opentestform.h"
#include "authoring/propertiesform.h"
#include "foundation/codes.h"
#include "catalog/testdescription.h"
#include "platform/system/filedialogs.h"
#include "platform/system/inputbox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

// Ties the editor model to the window in three groups: model signals refresh the title, question
// field, grid and status panels; the window's own request signals run the commands below; and
// actions looked up by object name run the question and answer steps. The lookups need the actions
// that createMenus made, and the constructor builds those first.
void AdminForm::connectEditor()
{
    connect(m_editor, &Editor::testChanged, this, &AdminForm::onTestChanged);
    connect(m_editor, &Editor::questionChanged, this, &AdminForm::onQuestionChanged);
    connect(m_editor, &Editor::rowsChanged, m_grid, &AnswerGrid::refresh);
    connect(m_editor, &Editor::storing, this, &AdminForm::onStoring);
    connect(m_editor, &Editor::aboutToSave, m_grid, &AnswerGrid::commitEdit);
    connect(m_questionEdit, &QPlainTextEdit::textChanged, this, [this] {
        // m_showingQuestion is set while the program itself fills the field, so text loaded from
        // the model is not sent back as the user's edit.
        if (!m_showingQuestion)
            m_editor->setQuestionText(m_questionEdit->toPlainText());
    });

    connect(this, &AdminForm::createTestRequested, this, &AdminForm::createTest);
    connect(this, &AdminForm::openTestRequested, this, &AdminForm::openTest);
    connect(this, &AdminForm::closeTestRequested, this, &AdminForm::closeTest);
    connect(this, &AdminForm::checkTestRequested, this, &AdminForm::checkTest);
    connect(this, &AdminForm::testPropertiesRequested, this, &AdminForm::editProperties);
    connect(this, &AdminForm::renameTestRequested, this, &AdminForm::renameTest);
    connect(this, &AdminForm::deleteTestRequested, this, &AdminForm::deleteTest);
    connect(this, &AdminForm::compactRequested, this, &AdminForm::compactDatabase);
    connect(this, &AdminForm::backupRequested, this, &AdminForm::backupDatabase);

    // action finds the QAction by object name among the window's children, so each name here must
    // match a row of the menu table.
    const auto bind = [this](const char* name, auto slot) {
        connect(action(QLatin1String(name)), &QAction::triggered, this, slot);
    };
    bind("FirstQuestionAction", [this] { m_editor->firstQuestion(); });
    bind("PreviousQuestionAction", [this] { m_editor->previousQuestion(); });
    bind("NextQuestionAction", [this] { m_editor->nextQuestion(); });
    bind("LastQuestionAction", [this] { m_editor->lastQuestion(); });
    bind("GoToQuestionAction", [this] { goToQuestion(); });
    bind("CreateQuestionAction", [this] { createQuestion(); });
    bind("DeleteQuestionAction", [this] { m_editor->deleteQuestion(); });
    bind("AddAnswerAction", [this] { addAnswer(); });
    bind("InsertAnswerAction", [this] { insertAnswer(); });
    bind("EditAnswerAction", [this] { editAnswer(); });
    bind("DeleteAnswerAction", [this] { deleteAnswer(); });
    bind("ClearAnswersAction", [this] {
        // The grid's cell being edited is committed into the model before the fields are cleared,
        // as the answer commands below also do.
        m_grid->commitEdit();
        m_editor->clearFields();
    });

    // One call at the end brings the window in line with the model's current state before any
    // signal arrives.
    onTestChanged();
}

void AdminForm::onTestChanged()
{
    const bool open = m_editor->isTestOpen();
    // Everything shown is read back from the model rather than passed in the signal.
    setWindowTitle(open ? QStringLiteral("Вескора — Администрирование — ") + m_editor->title()
                        : QStringLiteral("Вескора — Администрирование"));
    setTestOpen(open);
    setOpenTestType(m_editor->testType());
    m_statusPanels.at(0)->setText(m_editor->modeText());
    m_statusPanels.at(3)->setText(testTypeName(m_editor->testType()));
    m_statusPanels.at(3)->setVisible(open);
    // The question was shown while the field was still disabled; typing goes there now.
    if (open)
        m_questionEdit->setFocus();
    if (!open) {
        // Clearing under the guard keeps the emptied field from reaching setQuestionText.
        m_showingQuestion = true;
        m_questionEdit->clear();
        m_showingQuestion = false;
        m_grid->showNoTest();
        m_navBar->setText(QStringLiteral("Навигация"));
        for (QLabel* panel : std::as_const(m_statusPanels))
            panel->clear();
        m_statusPanels.at(3)->hide();
    }
}

void AdminForm::onQuestionChanged()
{
    if (!m_editor->isTestOpen())
        return;
    // The text is loaded under the guard, then the cursor and scroll bar go back to the start so a
    // long question shows from its first line.
    m_showingQuestion = true;
    m_questionEdit->setPlainText(m_editor->questionText());
    m_showingQuestion = false;
    m_questionEdit->moveCursor(QTextCursor::Start);
    m_questionEdit->verticalScrollBar()->setValue(0);
    m_grid->refresh();
    m_questionEdit->setFocus();
    // With 12 questions and the third on screen, the panels read "Всего вопросов: 12" and "Текущий
    // вопрос: 3" and the bar reads "Вопрос 3".
    m_statusPanels.at(1)->setText(QStringLiteral("Всего вопросов: ") + QString::number(m_editor->positionCount()));
    m_statusPanels.at(2)->setText(QStringLiteral("Текущий вопрос: ") + QString::number(m_editor->currentNumber()));
    m_navBar->setText(QStringLiteral("Вопрос ") + QString::number(m_editor->currentNumber()));
}

void AdminForm::onStoring(bool busy)
{
    // While the editor stores, both fields are disabled; afterwards they come back only if a test
    // is still open.
    m_questionEdit->setEnabled(!busy && m_editor->isTestOpen());
    m_grid->setEnabled(!busy && m_editor->isTestOpen());
    // Disabling the focused field left the window without focus; give it back to the question.
    if (!busy && m_editor->isTestOpen() && !focusWidget())
        m_questionEdit->setFocus();
}

void AdminForm::createTest()
{
    if (m_editor->saveQuestion() == Editor::SaveOutcome::StayInEditing)
        return;
    m_titleForm->prepareCreate();
    // The acceptor returns true only for TitleResult::Done; any other outcome comes back to the
    // title form as false.
    m_titleForm->setAcceptor([this](const QString& title, TestType type) {
        return m_editor->createTest(title, type) == Editor::TitleResult::Done;
    });
    m_titleForm->exec();
}

void AdminForm::renameTest()
{
    if (!m_editor->isTestOpen())
        return;
    m_titleForm->prepareRename(m_editor->title(), m_editor->testType());
    // The type argument is ignored: a rename changes the title alone.
    m_titleForm->setAcceptor([this](const QString& title, TestType) {
        return m_editor->renameTest(title) == Editor::TitleResult::Done;
    });
    m_titleForm->exec();
}

void AdminForm::editProperties()
{
    if (!m_editor->isTestOpen())
        return;
    m_propertiesForm->setProperties(m_editor->properties());
    if (m_propertiesForm->exec() == QDialog::Accepted)
        m_editor->applyProperties(m_propertiesForm->properties());
}

void AdminForm::openTest()
{
    if (m_editor->saveQuestion() == Editor::SaveOutcome::StayInEditing)
        return;
    // The dialog is given providers rather than a list, so it fetches the titles and each test's
    // description itself.
    m_openForm->setTitlesProvider([] { return Editor::openableTitles(); });
    m_openForm->setDescriptionProvider([](const QString& title) { return describeTest(title).html; });
    // A rejected dialog and an empty selection both end the command.
    if (m_openForm->exec() != QDialog::Accepted || m_openForm->selectedTitle().isEmpty())
        return;
    m_editor->openTest(m_openForm->selectedTitle());
    if (!m_editor->rows().isEmpty()) {
        // Column 1 holds the answer text; column 0 has no caption and column 2 is hidden.
        m_grid->setCurrentCell(0, 1);
        m_grid->scrollToTop();
    }
}

bool AdminForm::closeTest()
{
    return m_editor->closeTest();
}

void AdminForm::goToQuestion()
{
    const QString answer = InputBox::ask(QStringLiteral("Перейти..."), QStringLiteral("Номер вопроса:"),
                                         QString::number(m_editor->currentNumber()));
    // A null answer is skipped; an empty but non-null one still goes to goTo.
    if (!answer.isNull())
        m_editor->goTo(answer);
}

void AdminForm::createQuestion()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard's text becomes the new question's text; without a clipboard an empty string is
    // passed.
    m_editor->createQuestion(clipboard ? clipboard->text() : QString());
}

void AdminForm::addAnswer()
{
    m_grid->commitEdit();
    m_grid->editRow(m_editor->addAnswer());
}

void AdminForm::insertAnswer()
{
    m_grid->commitEdit();
    // With no row selected, selectedRow gives -1 and std::max turns it into 0, so the row goes in
    // at the top.
    const int row = m_editor->insertRow(std::max(0, m_grid->selectedRow()), false);
    m_grid->editRow(row);
}

void AdminForm::editAnswer()
{
    const int row = m_grid->selectedRow();
    // A negative row means nothing is selected, and then nothing is edited.
    if (row >= 0)
        m_grid->editRow(row);
}

void AdminForm::deleteAnswer()
{
    m_grid->commitEdit();
    m_editor->deleteAnswer(m_grid->selectedRow());
}

void AdminForm::deleteTest()
{
    // The open test is closed first (its question saved); the user may choose to stay on it.
    if (m_editor->isTestOpen() && !closeTest())
        return;
    m_deleteForm->exec();
}

void AdminForm::checkTest()
{
    if (!m_editor->isTestOpen() || m_editor->saveQuestion() == Editor::SaveOutcome::StayInEditing ||
        !m_editor->testType())
        return;
    // Events other than user input are processed before the check runs, so pending repaints happen
    // while clicks and keys wait.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QList<TestCheck::Finding> findings =
        TestCheck::run(m_editor->testId(), *m_editor->testType(), m_editor->multiAnswer());
    if (findings.isEmpty()) {
        // With nothing found, an earlier report on screen is hidden rather than left out of date.
        m_checkForm->hide();
        Messages::show(TestCheck::caption(), TestCheck::readyMessage(), MessageIcon::Information);
        return;
    }
    m_checkForm->setReport(TestCheck::report(findings));
    // The report window is centred on the editor only when it opens; a check repeated while it is
    // shown leaves it where it is.
    if (!m_checkForm->isVisible()) {
        QRect frame = m_checkForm->frameGeometry();
        frame.moveCenter(frameGeometry().center());
        m_checkForm->move(frame.topLeft());
    }
    m_checkForm->show();
    m_checkForm->raise();
}

void AdminForm::goToEdit(int question, int answer)
{
    if (!m_editor->isTestOpen())
        return;
    m_editor->goToEdit(question);
    // answer counts from 1 and is clamped to the rows: answer 5 with 3 rows selects row 2, and
    // answer 0 selects row 0.
    const int row = std::clamp(answer - 1, 0, std::max(0, int(m_editor->rows().size()) - 1));
    if (!m_editor->rows().isEmpty())
        m_grid->setCurrentCell(row, 1);
}

void AdminForm::compactDatabase()
{
    if (m_editor->saveQuestion() == Editor::SaveOutcome::StayInEditing)
        return;
    // The question was just dealt with; closing must not ask about it a second time.
    if (m_editor->isTestOpen())
        m_editor->closeTestAfterSave();
    // The compacting text is painted before compact runs, then replaced by the result.
    m_statusPanels.at(0)->setText(Maintenance::compactingText());
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_statusPanels.at(0)->setText(Maintenance::compact() ? Maintenance::compactedText() : Maintenance::failedText());
}

void AdminForm::backupDatabase()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The dialog must not offer to replace the connected file before the program refuses it.
    const QString chosen = FileDialogs::saveFileName(Maintenance::backupCaption(), QString(), Maintenance::backupFilter(),
                                                     Maintenance::backupExtension(), OverwriteCheck::Caller);
    if (chosen.isEmpty())
        return;
    // An empty target from clearedBackupTarget ends the command here; only a failed backup changes
    // the status panel.
    const QString target = Maintenance::clearedBackupTarget(chosen);
    if (target.isEmpty())
        return;
    if (!Maintenance::backup(target))
        m_statusPanels.at(0)->setText(Maintenance::failedText());
}
