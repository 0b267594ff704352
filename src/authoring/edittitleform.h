#pragma once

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
    using Acceptor = std::function<bool(const QString& title, int type)>;

    explicit EditTitleForm(QWidget* parent = nullptr);

    /// Empty title, every type available, "Аттестация" chosen.
    void prepareCreate();
    /// The given title; the type (1, 2 or 3) is shown but cannot be changed.
    void prepareRename(const QString& title, int type);
    void setAcceptor(Acceptor acceptor);

    Mode mode() const { return m_mode; }
    QString title() const;
    /// 1 attestation, 2 scored, 3 survey.
    int testType() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClicked();
    void setTypes(int type, bool enabled);

    QLineEdit* m_titleEdit;
    QRadioButton* m_attestation;
    QRadioButton* m_scored;
    QRadioButton* m_survey;
    QPushButton* m_ok;
    Acceptor m_acceptor;
    Mode m_mode = Mode::Create;
};
