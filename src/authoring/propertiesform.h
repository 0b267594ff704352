/*
 * Declares the properties dialog. It keeps no TestProperties copy of its own: setProperties writes
 * the values into the widgets, and properties() reads them back. Its two spin boxes are created by
 * newNumberField and keyboard-screened by eventFilter.
 */
#pragma once

#include "catalog/testproperties.h"

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

/// "Свойства теста": the description and the session rules of the open test.
class PropertiesForm : public QDialog
{
    Q_OBJECT
public:
    explicit PropertiesForm(QWidget* parent = nullptr);

    void setProperties(const TestProperties& properties);
    TestProperties properties() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSpinBox* newNumberField(const char* objectName, int maximum);

    QPlainTextEdit* m_description;
    QCheckBox* m_randomQuestions;
    QCheckBox* m_randomAnswers;
    QCheckBox* m_multiAnswer;
    QSpinBox* m_timeLimit;
    QSpinBox* m_needQuestions;
    QPushButton* m_apply;
};
