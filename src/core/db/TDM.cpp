#include "TDM.h"

namespace {
TDM *g_instance = nullptr;
}

TDM::TDM() : m_tr(m_db)
{
    g_instance = this;
}

TDM::~TDM()
{
    try {
        if (m_tr.isActive())
            m_tr.commit();
    } catch (...) {
    }
    m_db.close();
    if (g_instance == this)
        g_instance = nullptr;
}

TDM *TDM::instance()
{
    return g_instance;
}
