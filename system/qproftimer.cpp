// qProfTimer: interval callback timers on the performance counter. Update walks a snapshot of
// the list and defers freeing the nodes deleted meanwhile, so a callback may delete any timer
// of the object that calls it (its own included) or even the object itself.
#include "system/qproftimer.h"

#include <windows.h>

#include <new>

namespace
{
// One running Update. Callbacks may run another Update (of this or another object) inside,
// so the passes form a stack, innermost first.
struct UpdatePass
{
    qProfTimer*          owner;    // the object being updated; null once it was destroyed
    qProfTimerNode_tag** due;      // the list as it stood when the pass began, newest first;
    size_t               dueCount; //   an entry becomes null when its node is deleted
    qProfTimerNode_tag*  deferred; // nodes deleted during the pass, chained through m_pNext
    UpdatePass*          outer;
};

thread_local UpdatePass* t_innermostPass = nullptr;

// Frees a node that is no longer in owner's list. While an Update of the owner runs, the
// node is only retired from every running pass and freed when the outermost pass ends: the
// passes still hold its address, and a later allocation must not reuse it meanwhile.
void ReleaseNode(qProfTimer* owner, qProfTimerNode_tag* node)
{
    UpdatePass* outermost = nullptr;
    for (UpdatePass* pass = t_innermostPass; pass; pass = pass->outer)
    {
        if (pass->owner != owner)
            continue;
        for (size_t i = 0; i < pass->dueCount; ++i)
            if (pass->due[i] == node)
                pass->due[i] = nullptr;
        outermost = pass;
    }
    if (!outermost)
    {
        delete node;
        return;
    }
    node->m_pNext = outermost->deferred;
    outermost->deferred = node;
}

// The snapshot of a short list lives on the stack; longer ones on the heap.
const size_t kStackSnapshot = 32;
} // namespace

qProfTimer::qProfTimer() : m_iCurrent(0), m_bPerfCounter(false), m_pHead(nullptr), m_iCount(0) {}

qProfTimer::~qProfTimer()
{
    Shutdown();
    // Destroyed from one of its own callbacks: the running Update must not touch it again.
    for (UpdatePass* pass = t_innermostPass; pass; pass = pass->outer)
        if (pass->owner == this)
            pass->owner = nullptr;
}

qProfTimer& qProfTimer::operator=(const qProfTimer& other)
{
    if (this == &other)
        return *this;

    // Copy first: if memory runs out midway, this object stays as it was.
    qProfTimerNode_tag*  head = nullptr;
    qProfTimerNode_tag** tail = &head;
    for (const qProfTimerNode_tag* src = other.m_pHead; src; src = src->m_pNext)
    {
        qProfTimerNode_tag* copy = new (std::nothrow) qProfTimerNode_tag(*src);
        if (!copy)
        {
            while (head)
            {
                qProfTimerNode_tag* next = head->m_pNext;
                delete head;
                head = next;
            }
            return *this;
        }
        copy->m_pNext = nullptr;
        *tail = copy;
        tail = &copy->m_pNext;
    }

    DeleteAllTimer();
    m_iCurrent = other.m_iCurrent;
    m_bPerfCounter = other.m_bPerfCounter;
    m_pHead = head;
    m_iCount = other.m_iCount;
    return *this;
}

bool qProfTimer::Init()
{
    if (m_pHead)
        Shutdown();
    m_iCount = 0;
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    if (QueryPerformanceFrequency(&frequency) && QueryPerformanceCounter(&now))
    {
        m_bPerfCounter = true;
        m_iCurrent = now.QuadPart;
    }
    else
    {
        m_bPerfCounter = false;
        m_iCurrent = (int64_t)(uint64_t)timeGetTime();
    }
    return m_bPerfCounter;
}

void qProfTimer::Shutdown()
{
    DeleteAllTimer();
    m_iCurrent = 0;
    m_bPerfCounter = false;
}

int qProfTimer::AddTimer(double interval, qProfTimerCallback callback, void* param)
{
    if (!callback)
        return -1; // a timer that calls nothing would only be found and fired in vain
    qProfTimerNode_tag* node = new (std::nothrow) qProfTimerNode_tag;
    if (!node)
        return -1;
    node->m_iLastFired = 0;
    node->m_pNext = m_pHead;
    node->m_iID = m_iCount;
    node->m_dInterval = interval;
    node->m_pCallback = callback;
    node->m_pParam = param;
    m_pHead = node;
    ++m_iCount;
    return node->m_iID;
}

void qProfTimer::Update()
{
    // Without a counter the call fails and the reading stays what it was.
    LARGE_INTEGER now;
    now.QuadPart = m_iCurrent;
    QueryPerformanceCounter(&now);
    m_iCurrent = now.QuadPart;
    const int64_t reading = m_iCurrent;
    const double  readingAsDouble = (double)reading;

    size_t count = 0;
    for (const qProfTimerNode_tag* node = m_pHead; node; node = node->m_pNext)
        ++count;
    if (count == 0)
        return;

    qProfTimerNode_tag*  onStack[kStackSnapshot];
    qProfTimerNode_tag** due = onStack;
    if (count > kStackSnapshot)
    {
        due = new (std::nothrow) qProfTimerNode_tag*[count];
        if (!due)
            return; // no memory for the walk: the timers fire at a later Update
    }
    size_t i = 0;
    for (qProfTimerNode_tag* node = m_pHead; node; node = node->m_pNext)
        due[i++] = node;

    UpdatePass pass = {this, due, count, nullptr, t_innermostPass};
    t_innermostPass = &pass;

    for (i = 0; i < count; ++i)
    {
        qProfTimerNode_tag* node = pass.due[i];
        if (!node)
            continue; // deleted by an earlier callback of this pass
        if ((double)node->m_iLastFired + node->m_dInterval < readingAsDouble)
        {
            node->m_pCallback(node->m_pParam);
            if (!pass.owner)
                break; // the callback destroyed this object
            if (pass.due[i])
                node->m_iLastFired = reading;
        }
    }

    t_innermostPass = pass.outer;
    while (pass.deferred)
    {
        qProfTimerNode_tag* next = pass.deferred->m_pNext;
        delete pass.deferred;
        pass.deferred = next;
    }
    if (due != onStack)
        delete[] due;
}

bool qProfTimer::DeleteTimer(int id)
{
    qProfTimerNode_tag* prev = nullptr;
    for (qProfTimerNode_tag* node = m_pHead; node; prev = node, node = node->m_pNext)
    {
        if (node->m_iID == id)
        {
            if (prev)
                prev->m_pNext = node->m_pNext;
            else
                m_pHead = node->m_pNext;
            --m_iCount;
            ReleaseNode(this, node);
            return true;
        }
    }
    return false;
}

void qProfTimer::DeleteAllTimer()
{
    qProfTimerNode_tag* node = m_pHead;
    m_pHead = nullptr;
    m_iCount = 0;
    while (node)
    {
        qProfTimerNode_tag* next = node->m_pNext;
        ReleaseNode(this, node);
        node = next;
    }
}

int qProfTimer::FindTimer(void* param)
{
    for (const qProfTimerNode_tag* node = m_pHead; node; node = node->m_pNext)
        if (node->m_pParam == param)
            return node->m_iID;
    return -1;
}

int qProfTimer::FindTimer(qProfTimerCallback callback)
{
    for (const qProfTimerNode_tag* node = m_pHead; node; node = node->m_pNext)
        if (node->m_pCallback == callback)
            return node->m_iID;
    return -1;
}

int qProfTimer::FindTimer(double interval)
{
    for (const qProfTimerNode_tag* node = m_pHead; node; node = node->m_pNext)
        if (node->m_dInterval == interval)
            return node->m_iID;
    return -1;
}
