/*
 * Declares the dialog that creates or edits one scale: it owns a ScaleEditor model holding the
 * name, formula and range rows, and prepareCreate or prepareEdit readies it before exec is called,
 * as the scale manager does.
 */
#pragma once

#include "scales/scales.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

/// "Создание шкалы" / "Редактирование шкалы": a scale's name, formula and ranges.
class ScaleEditForm : public QDialog
{
    Q_OBJECT
public:
    explicit ScaleEditForm(QWidget* parent = nullptr);

    void prepareCreate(int testId);
    void prepareEdit(int testId, int scaleListId);
    // Gives direct access to the owned model, whose name, formula and rows fields are public.
    ScaleEditor& model() { return m_model; }

public Q_SLOTS:
    void confirm();
    void addRow();
    void editRow();
    void deleteRow();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void takeRowsFromGrid();
    void editFinished();
    void placeHeaderBand();

    ScaleEditor m_model;
    QLineEdit* m_name;
    QLineEdit* m_formula;
    QTableWidget* m_grid;
    QLabel* m_pointsBand;
    QLabel* m_resultBand;
    QPushButton* m_confirm;
    QMenu* m_popup;
    bool m_showing = false;
};
