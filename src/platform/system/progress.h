#pragma once

#include <QString>

/// Shows how far long work has come. The desktop shows a small window once the work has taken
/// a moment; a tool without a display shows nothing.
class ProgressService
{
public:
    virtual ~ProgressService() = default;
    virtual void started() = 0;
    /// The work has done `value` of `maximum` steps; a maximum of 0 means the count is not known yet.
    virtual void advanced(int value, int maximum) = 0;
    virtual void finished() = 0;
};

/// One piece of long work, from construction to destruction: the service hears of it through
/// here, so a failure that leaves early by an exception still ends the progress.
class Progress
{
public:
    explicit Progress(int maximum = 0);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void setMaximum(int maximum);
    void setValue(int value);

    /// Installs the service all progress goes through (not owned); nullptr restores none.
    static void setService(ProgressService* service);

private:
    ProgressService* m_service;
    int m_maximum;
    int m_value = 0;
};
