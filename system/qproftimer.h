// Interval callback timers: any number of callbacks, each called again from Update whenever
// its interval (in performance-counter ticks) has passed. Timers live in a singly linked
// list, newest first, owned by the qProfTimer that holds them.
#ifndef QPROFTIMER_H
#define QPROFTIMER_H

#include "system/qexport.h"

#include <cstdint>

typedef void (*qProfTimerCallback)(void* param);

// One timer of a qProfTimer's list (one heap block each).
struct qProfTimerNode_tag
{
    int64_t             m_iLastFired; // counter reading of the Update that last fired it; 0 new
    qProfTimerNode_tag* m_pNext;      // next older timer, null at the end
    int                 m_iID;        // what AddTimer answered for it
    double              m_dInterval;  // interval in counter ticks
    qProfTimerCallback  m_pCallback;  // called with m_pParam
    void*               m_pParam;     // handed to the callback unchanged
};

class QEXPORT qProfTimer
{
public:
    qProfTimer();
    // Deletes all timers (Shutdown).
    ~qProfTimer();
    // Gives this object its own copy of other's timers (same ids, intervals, callbacks,
    // parameters and last firings); the timers it held before are deleted. Each object thus
    // frees only its own nodes.
    qProfTimer& operator=(const qProfTimer& other);
    // No copy construction: copies are made by assignment only.
    qProfTimer(const qProfTimer&) = delete;

    // Deletes all timers and takes a first reading. Answers whether a performance counter
    // exists (without one the reading is timeGetTime). Optional before Update.
    bool Init();
    // Deletes all timers, reading 0, counter flag false.
    void Shutdown();

    // Adds a timer at the head of the list and answers its id: the number of timers held
    // before it. Ids repeat after a deletion: a new timer may get the id of a remaining one,
    // and every search by id then finds the newer. Answers -1, adding nothing, when the
    // timer's memory cannot be had.
    int AddTimer(double interval, qProfTimerCallback callback, void* param);
    // Reads the counter and calls, newest first, every timer whose last firing plus interval
    // lies strictly before the reading; those remember the reading as their last firing.
    // A callback may add timers (considered from the next Update on) and delete any timer of
    // this object, its own included.
    void Update();

    // Deletes the newest timer with this id; false when no timer has it.
    bool DeleteTimer(int id);
    void DeleteAllTimer();

    // Id of the newest timer with this parameter, callback or (exactly) interval; -1 if none.
    int FindTimer(void* param);
    int FindTimer(qProfTimerCallback callback);
    int FindTimer(double interval);

private:
    int64_t             m_iCurrent;     // counter reading of the last Update (or Init)
    bool                m_bPerfCounter; // Init found a performance counter
    qProfTimerNode_tag* m_pHead;        // newest timer, null when there is none
    int                 m_iCount;       // number of timers in the list
};

#endif
