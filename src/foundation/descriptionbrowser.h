#pragma once

#include <QTextBrowser>

/// Shows a test's description, which an administrator may write with simple markup. Nothing the
/// markup names is loaded (no local file, no network address: a picture stays an empty spot), and
/// a click on a link opens only a web or mail address, through the desktop's opener.
class DescriptionBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit DescriptionBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

    /// True for the addresses a link may open: http, https and mailto.
    static bool mayOpen(const QUrl& url);
};
