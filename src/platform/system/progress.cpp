/*
 * Each Progress reports to the service installed when it was made: started on construction,
 * advanced on every change, finished on destruction.
 */
#include "platform/system/progress.h"

namespace {
ProgressService* g_service = nullptr;
}

// Captured once, so a later setService cannot split one piece of work across services.
Progress::Progress(int maximum) : m_service(g_service), m_maximum(maximum)
{
    if (m_service)
        m_service->started();
}

Progress::~Progress()
{
    if (m_service)
        m_service->finished();
}

void Progress::setMaximum(int maximum)
{
    m_maximum = maximum;
    if (m_service)
        m_service->advanced(m_value, m_maximum);
}

void Progress::setValue(int value)
{
    m_value = value;
    if (m_service)
        m_service->advanced(m_value, m_maximum);
}

void Progress::setService(ProgressService* service)
{
    g_service = service;
}
