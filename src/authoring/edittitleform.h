#pragma once

#include "foundation/codes.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

/// The title and the type of a test: "Создание теста" or "Переименование теста".
class EditTitleForm : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Create, Rename };
    /// Judges the typed title and type; true lets the dialog close. It shows its own messages.
    using Acceptor = std::function<bool(const QString& title, TestType type)>;

    explicit EditTitleForm(QWidget* parent = nullptr);

    /// Empty title, every type available, "Аттестация" chosen.
    void prepareCreate();
    /// The given title; the type is shown but cannot be changed (a type the program does not know
    /// shows as an attestation).
    void prepareRename(const QString& title, std::optional<TestType> type);
    void setAcceptor(Acceptor acceptor);

    Mode mode() const { return m_mode; }
    QString title() const;
    TestType testType() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClicked();
    void setTypes(std::optional<TestType> type, bool enabled);

    QLineEdit* m_titleEdit;
    QRadioButton* m_attestation;
    QRadioButton* m_scored;
    QRadioButton* m_survey;
    QPushButton* m_ok;
    Acceptor m_acceptor;
    Mode m_mode = Mode::Create;
};
