#pragma once

#include "scales/scales.h"

#include <QDialog>
#include <optional>

class QLabel;
class QListWidget;
class ScaleEditForm;

/// "Шкалы интерпретации": the scales of the scored test open in the editor.
class ScaleManagerForm : public QDialog
{
    Q_OBJECT
public:
    explicit ScaleManagerForm(QWidget* parent = nullptr);

    /// The test whose scales are shown; set before each opening.
    void setTestId(int testId) { m_testId = testId; }
    ScaleEditForm* editForm() const { return m_edit; }

public Q_SLOTS:
    void fillList();
    void addScale();
    void editScale();
    void deleteScale();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateStatus();
    std::optional<ScaleEntry> selectedScale() const;

    int m_testId = 0;
    QListWidget* m_list;
    QLabel* m_status;
    ScaleEditForm* m_edit;
};
