#pragma once

#include "exchange/serviceformat.h"
#include "foundation/codes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

/// "Импорт теста": the new test's title and type, the service characters and the file.
class ImportForm : public QDialog
{
    Q_OBJECT
public:
    /// The kinds of file the editor's menu offers; the open dialog starts with that one's filter.
    enum class Kind { Text = 0, Document = 1, Sheet = 2 };

    explicit ImportForm(QWidget* parent = nullptr);

    void setKind(Kind kind) { m_kind = kind; }
    /// The test the last accepted import made.
    int importedTestId() const { return m_importedTestId; }

    TestType testType() const;
    ServiceFormat::Marks marks() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setDefaultMarks();
    void browse();
    void importClicked();

    QLineEdit* m_titleEdit;
    QRadioButton* m_attestation;
    QRadioButton* m_scored;
    QRadioButton* m_survey;
    QLineEdit* m_questionMark;
    QLineEdit* m_secondMark;
    QLineEdit* m_thirdMark;
    QLabel* m_secondLabel;
    QLabel* m_thirdLabel;
    QLineEdit* m_fileEdit;
    QLabel* m_info;
    Kind m_kind = Kind::Text;
    int m_importedTestId = 0;
};
