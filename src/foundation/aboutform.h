#pragma once

#include <QDialog>

/// "О программе": the program's name, version, a short description and links.
class AboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit AboutForm(QWidget* parent = nullptr);
};
