// qProfTimer: when timers fire, in which order, how ids repeat, and that callbacks may delete
// timers (their own too) or the whole object during Update, and that assigned copies own their
// own timers (the sanitizer build catches any double free or use after free here).
#include "system/qproftimer.h"

#include "qexporttest.h"
#include "qtestutil.h"

#include <platctl.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// With the stepped clock at its default frequency the counter reads nanoseconds.
const uint64_t kStart = 1000000; // counter reading when a test begins

class ProfTimerTest : public qtest::TempDirTest
{
protected:
    void SetUp() override
    {
        qtest::TempDirTest::SetUp();
        platctl::UseSteppedClock(kStart);
    }
};

// A callback's parameter: records its name and runs an optional action inside the callback.
struct Probe
{
    std::string*           log;
    const char*            name;
    std::function<void()>  action;
};

void Record(void* param)
{
    Probe* p = static_cast<Probe*>(param);
    *p->log += p->name;
    if (p->action)
        p->action();
}

void Other(void* param) { Record(param); }

TEST_F(ProfTimerTest, ANewTimerFiresOnceTheReadingExceedsItsInterval)
{
    std::string log;
    Probe a{&log, "a", nullptr};
    qProfTimer t;
    EXPECT_EQ(0, t.AddTimer((double)kStart, Record, &a)); // last firing 0 + interval == reading
    t.Update();
    EXPECT_EQ("", log);
    platctl::AdvanceClock(1);
    t.Update();
    EXPECT_EQ("a", log);
}

TEST_F(ProfTimerTest, ATimerFiresAtMostOncePerUpdateAndCountsFromTheUpdateThatFiredIt)
{
    struct Step
    {
        uint64_t advance;
        bool     fires;
    };
    // Interval 100 ticks; the first Update fires (the counter is far beyond 100).
    const Step steps[] = {
        {0, true},    // t = 0
        {100, false}, // 0 + 100 < 100 is false
        {1, true},    // 101: fires, next period measured from here
        {150, true},  // 251
        {1000, true}, // 1251: missed periods are not caught up, one call only
        {99, false},  // 1350
        {0, false},
        {2, true},    // 1352
    };
    std::string log;
    Probe a{&log, "a", nullptr};
    qProfTimer t;
    t.AddTimer(100.0, Record, &a);
    for (const Step& s : steps)
    {
        platctl::AdvanceClock(s.advance);
        log.clear();
        t.Update();
        EXPECT_EQ(s.fires ? "a" : "", log) << "after advancing " << s.advance;
    }
}

TEST_F(ProfTimerTest, AZeroIntervalFiresWheneverTheCounterMoved)
{
    std::string log;
    Probe a{&log, "a", nullptr};
    qProfTimer t;
    t.AddTimer(0.0, Record, &a);
    t.Update();
    t.Update(); // the counter stood still
    platctl::AdvanceClock(1);
    t.Update();
    EXPECT_EQ("aa", log);
}

TEST_F(ProfTimerTest, DueTimersFireNewestFirstWithTheirParameters)
{
    std::string log;
    Probe a{&log, "a", nullptr}, b{&log, "b", nullptr}, c{&log, "c", nullptr};
    qProfTimer t;
    t.AddTimer(10.0, Record, &a);
    t.AddTimer(10.0, Record, &b);
    t.AddTimer(10.0, Record, &c);
    t.Update();
    EXPECT_EQ("cba", log);
}

TEST_F(ProfTimerTest, IdsAreTheCountAtAddingAndRepeatAfterADeletion)
{
    std::string log;
    Probe a{&log, "a", nullptr}, b{&log, "b", nullptr}, c{&log, "c", nullptr};
    qProfTimer t;
    EXPECT_EQ(0, t.AddTimer(1.0, Record, &a));
    EXPECT_EQ(1, t.AddTimer(2.0, Record, &b));
    EXPECT_TRUE(t.DeleteTimer(0));
    EXPECT_EQ(1, t.AddTimer(3.0, Record, &c)); // the id B has
    EXPECT_EQ(1, t.FindTimer(&b));
    EXPECT_EQ(1, t.FindTimer(&c));

    EXPECT_TRUE(t.DeleteTimer(1)); // the newest with id 1: C
    EXPECT_EQ(-1, t.FindTimer(&c));
    EXPECT_EQ(1, t.FindTimer(&b));
    t.Update();
    EXPECT_EQ("b", log);

    EXPECT_FALSE(t.DeleteTimer(0));
    EXPECT_FALSE(t.DeleteTimer(-1));
    EXPECT_TRUE(t.DeleteTimer(1));
    EXPECT_FALSE(t.DeleteTimer(1));
    EXPECT_EQ(0, t.AddTimer(1.0, Record, &a)); // the count is back at 0
}

TEST_F(ProfTimerTest, FindTimerAnswersTheNewestMatchOrMinusOne)
{
    std::string log;
    Probe a{&log, "a", nullptr}, b{&log, "b", nullptr};
    qProfTimer t;
    EXPECT_EQ(-1, t.FindTimer(&a));
    EXPECT_EQ(-1, t.FindTimer(Record));
    EXPECT_EQ(-1, t.FindTimer(5.0));

    t.AddTimer(5.0, Record, &a); // id 0
    t.AddTimer(7.5, Other, &b);  // id 1
    t.AddTimer(5.0, Record, &b); // id 2
    EXPECT_EQ(0, t.FindTimer(&a));
    EXPECT_EQ(2, t.FindTimer(&b));
    EXPECT_EQ(2, t.FindTimer(Record));
    EXPECT_EQ(1, t.FindTimer(Other));
    EXPECT_EQ(2, t.FindTimer(5.0));
    EXPECT_EQ(1, t.FindTimer(7.5));
    EXPECT_EQ(-1, t.FindTimer(7.4999));
    EXPECT_EQ(-1, t.FindTimer((void*)&log));
}

TEST_F(ProfTimerTest, InitAndShutdownDeleteAllTimers)
{
    std::string log;
    Probe a{&log, "a", nullptr};
    for (bool counter : {true, false})
    {
        SCOPED_TRACE(counter ? "performance counter" : "no counter");
        platctl::SetPerformanceCounterAvailable(counter);
        qProfTimer t;
        t.AddTimer(1.0, Record, &a);
        t.AddTimer(1.0, Record, &a);
        EXPECT_EQ(counter, t.Init());
        EXPECT_EQ(-1, t.FindTimer(&a));
        EXPECT_EQ(0, t.AddTimer(1.0, Record, &a));
        t.Shutdown();
        EXPECT_EQ(-1, t.FindTimer(&a));
        t.DeleteAllTimer(); // on an empty list
        EXPECT_EQ(0, t.AddTimer(1.0, Record, &a));
    }
}

TEST_F(ProfTimerTest, AddTimerRefusesANullCallback)
{
    qProfTimer t;
    EXPECT_EQ(-1, t.AddTimer(1.0, nullptr, nullptr));
    EXPECT_EQ(-1, t.FindTimer(1.0));
    t.Update();
}

TEST_F(ProfTimerTest, WithoutCounterUpdateKeepsTheLastReading)
{
    std::string log;
    Probe a{&log, "a", nullptr};
    platctl::SetPerformanceCounterAvailable(false);
    qProfTimer t;
    EXPECT_FALSE(t.Init()); // reading: timeGetTime, 1 ms
    t.AddTimer(0.0, Record, &a);
    t.Update();
    platctl::AdvanceClock(1000000000);
    t.Update(); // no counter: the reading does not move, so the timer does not fire again
    EXPECT_EQ("a", log);
}

// ---- Changing the list from inside a callback ---------------------------------------------

TEST_F(ProfTimerTest, CallbacksMayChangeTheListDuringUpdate)
{
    struct Case
    {
        const char* what;
        // Builds timers a (oldest), b, c (newest) on t; b's action is set by the case.
        std::function<void(qProfTimer& t, int ids[3])> actionOfB;
        std::string firstUpdate;
        std::string secondUpdate;
    };
    const Case cases[] = {
        {"b deletes itself", [](qProfTimer& t, int ids[3]) { t.DeleteTimer(ids[1]); }, "cba", "ca"},
        {"b deletes the older a, which then does not fire",
         [](qProfTimer& t, int ids[3]) { t.DeleteTimer(ids[0]); }, "cb", "cb"},
        {"b deletes the newer c, which already fired",
         [](qProfTimer& t, int ids[3]) { t.DeleteTimer(ids[2]); }, "cba", "ba"},
        {"b deletes every timer", [](qProfTimer& t, int*) { t.DeleteAllTimer(); }, "cb", ""},
        {"b shuts the object down", [](qProfTimer& t, int*) { t.Shutdown(); }, "cb", ""},
        {"b re-initialises the object", [](qProfTimer& t, int*) { t.Init(); }, "cb", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string log;
        qProfTimer t;
        int ids[3];
        Probe a{&log, "a", nullptr}, b{&log, "b", nullptr}, cc{&log, "c", nullptr};
        bool once = true;
        b.action = [&]()
        {
            if (once)
                c.actionOfB(t, ids);
            once = false;
        };
        ids[0] = t.AddTimer(0.0, Record, &a);
        ids[1] = t.AddTimer(0.0, Record, &b);
        ids[2] = t.AddTimer(0.0, Record, &cc);
        t.Update();
        EXPECT_EQ(c.firstUpdate, log);
        log.clear();
        platctl::AdvanceClock(1);
        t.Update();
        EXPECT_EQ(c.secondUpdate, log);
    }
}

TEST_F(ProfTimerTest, TimersAddedByACallbackWaitForTheNextUpdate)
{
    std::string log;
    qProfTimer t;
    Probe added{&log, "n", nullptr};
    Probe a{&log, "a", nullptr};
    int adds = 0;
    a.action = [&]()
    {
        if (adds++ == 0)
            t.AddTimer(0.0, Record, &added);
    };
    t.AddTimer(0.0, Record, &a);
    t.Update();
    EXPECT_EQ("a", log);
    platctl::AdvanceClock(1);
    t.Update();
    EXPECT_EQ("ana", log);
}

TEST_F(ProfTimerTest, ACallbackMayDestroyItsOwnObjectAndDeleteAndReAddTimers)
{
    std::string log;
    qProfTimer* t = new qProfTimer;
    Probe a{&log, "a", nullptr}, b{&log, "b", nullptr};
    b.action = [&]() { delete t; };
    t->AddTimer(0.0, Record, &a);
    t->AddTimer(0.0, Record, &b);
    t->Update(); // b destroys the object; a must not be touched afterwards
    EXPECT_EQ("b", log);

    // A timer deleted and a new one added in the same callback: the new node must not be
    // taken for the old one (it would fire before its first Update otherwise).
    log.clear();
    qProfTimer u;
    Probe n{&log, "n", nullptr}, s{&log, "s", nullptr};
    int sId = -1;
    s.action = [&]()
    {
        u.DeleteTimer(sId);
        u.AddTimer(0.0, Record, &n);
    };
    sId = u.AddTimer(0.0, Record, &s);
    u.Update();
    EXPECT_EQ("s", log);
    platctl::AdvanceClock(1);
    u.Update();
    EXPECT_EQ("sn", log);
}

TEST_F(ProfTimerTest, AnUpdateInsideACallbackOfTheSameObjectIsSafe)
{
    std::string log;
    qProfTimer t;
    Probe a{&log, "a", nullptr}, b{&log, "b", nullptr};
    int depth = 0;
    int aId = -1;
    b.action = [&]()
    {
        if (depth++ > 0)
            return;
        platctl::AdvanceClock(1);
        t.DeleteTimer(aId);
        t.Update(); // fires b again; a is gone for both passes
    };
    aId = t.AddTimer(0.0, Record, &a);
    t.AddTimer(0.0, Record, &b);
    t.Update();
    EXPECT_EQ("bb", log);
}

// ---- Assignment ------------------------------------------------------------------------------

TEST_F(ProfTimerTest, AssignmentGivesTheTargetItsOwnCopyOfTheTimers)
{
    std::string log;
    Probe a{&log, "a", nullptr}, b{&log, "b", nullptr}, x{&log, "x", nullptr};
    qProfTimer source;
    source.AddTimer(100.0, Record, &a);
    source.AddTimer(100.0, Record, &b);
    source.Update(); // both fired: their last firing is now
    log.clear();

    {
        qProfTimer copy;
        copy.AddTimer(1.0, Record, &x); // replaced by the assignment
        copy = source;
        EXPECT_EQ(-1, copy.FindTimer(&x));
        EXPECT_EQ(1, copy.FindTimer(&b));
        EXPECT_EQ(0, copy.FindTimer(&a));

        platctl::AdvanceClock(50);
        copy.Update(); // the copied last firings hold: not due yet
        EXPECT_EQ("", log);
        platctl::AdvanceClock(51);
        EXPECT_TRUE(copy.DeleteTimer(1));
        copy.Update();
        EXPECT_EQ("a", log);
        EXPECT_EQ(1, copy.AddTimer(5.0, Record, &x));

        const qProfTimer& same = copy;
        copy = same; // self-assignment keeps the timers
        EXPECT_EQ(1, copy.FindTimer(&x));
    } // the copy frees only its own nodes

    log.clear();
    source.Update();
    EXPECT_EQ("ba", log); // the source kept both of its timers
    EXPECT_EQ(-1, source.FindTimer(&x));
}

} // namespace

namespace
{

// ---- Interface of the library ------------------------------------------------------------

TEST(ProfTimerInterface, ExportsExactlyTheDocumentedMembersWithTheirSignatures)
{
    // Each cast compiles only if the member has exactly this type.
    typedef qProfTimer P;
    typedef void (*Callback)(void*);
    (void)static_cast<P& (P::*)(const P&)>(&P::operator=);
    (void)static_cast<bool (P::*)()>(&P::Init);
    (void)static_cast<void (P::*)()>(&P::Shutdown);
    (void)static_cast<int (P::*)(double, Callback, void*)>(&P::AddTimer);
    (void)static_cast<void (P::*)()>(&P::Update);
    (void)static_cast<bool (P::*)(int)>(&P::DeleteTimer);
    (void)static_cast<void (P::*)()>(&P::DeleteAllTimer);
    (void)static_cast<int (P::*)(void*)>(&P::FindTimer);
    (void)static_cast<int (P::*)(Callback)>(&P::FindTimer);
    (void)static_cast<int (P::*)(double)>(&P::FindTimer);
    // No copy constructor: a copy made by it would share the nodes and free them twice.
    static_assert(!std::is_copy_constructible<P>::value, "copies are made by assignment only");

    const std::set<std::string> expected = {
        "qProfTimer::qProfTimer()",
        "qProfTimer::~qProfTimer()",
        "qProfTimer::operator=(qProfTimer const&)",
        "qProfTimer::Init()",
        "qProfTimer::Shutdown()",
        "qProfTimer::AddTimer(double, void (*)(void*), void*)",
        "qProfTimer::Update()",
        "qProfTimer::DeleteTimer(int)",
        "qProfTimer::DeleteAllTimer()",
        "qProfTimer::FindTimer(void*)",
        "qProfTimer::FindTimer(void (*)(void*))",
        "qProfTimer::FindTimer(double)",
    };
    const std::set<std::string> all = exporttest::ExportedNames();
    exporttest::ExpectSameNames(expected, exporttest::NamesMentioning(all, "qProfTimer"));
}

} // namespace
