#pragma once

#include <QWidget>

class QPrinter;
class QPushButton;

/// A window showing a document or a table read-only, with "Печать..." and "Сохранить как...": what
/// the program offers where no application on the desktop opens the file. Modeless and deleted on
/// close; several may be open. Opened while a modal window runs, it belongs to that window so that
/// it can be used at once, and goes on by itself when that window closes.
class PreviewWindow : public QWidget
{
    Q_OBJECT

public:
    /// Shows the window in front of the others, centred on the window it was asked from (its
    /// owner, or else the active window), no larger than most of the screen and wholly on it.
    void showInFront();
    /// The most of the screen's room a preview takes.
    static constexpr double kScreenShare = 0.9;

protected:
    /// filter and defaultSuffix are those of the save dialog; fallback names a file when name
    /// gives no usable file name.
    PreviewWindow(const QString& name, const QString& filter, const QString& defaultSuffix,
                  const QString& fallback);
    /// Puts the content under the buttons; called once by the subclass's constructor, which
    /// also resizes the window to what suits the content.
    void setContent(QWidget* content);

    virtual void print(QPrinter* printer) const = 0;
    /// Writes the content by the path's extension; throws WriteError.
    virtual void save(const QString& path) const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printWithDialog();
    void saveWithDialog();
    void leaveOwner();

    QString m_name;
    QString m_filter;
    QString m_defaultSuffix;
    QString m_fallback;
    QPushButton* m_print = nullptr;
    QPushButton* m_save = nullptr;
};
