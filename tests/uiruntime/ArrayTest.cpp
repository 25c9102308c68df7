/*
 * Tests script arrays on three paths: storing and reading members by name, calling methods
 * natively through the interpreter's stack, and running assembled scripts whose traced lines are
 * compared. Native results are compared as the text Show gives, such as "[1,10,9]". A test that
 * keeps an array across calls takes its own reference first and gives it back at the end. The
 * interpreter and nMovieVersion are globals, so stack pushes must be balanced and the version set
 * before the call that depends on it.
 */
#include <string>

#include "tests/uiruntime/NativesFixture.h"
#include "uiruntime/KyvHostLimitsReport.h"
#include "uiruntime/KyvInitParms.h"

namespace
{

class ArrayTest : public NativesFixture
{
protected:
    // Answers whether the array handled the name, not whether a value was stored: "-3" and an
    // index past the cap both answer true and change nothing, while "length" answers false.
    static bool Store(KyvArray* a, const char* name, KyvValue* v)
    {
        const JxStringC nm(name);
        return a->objectMemberSet(a, &nm, v) != 0;
    }
    // Null means that no member was found, as for "5abc". A gap within the length answers the
    // undefined value instead, so the two cases need different checks.
    static KyvValue* Look(KyvArray* a, const char* name)
    {
        const JxStringC nm(name);
        return a->objectMemberLookup(a, &nm);
    }
};

TEST_F(ArrayTest, IndexRulesAndGrowth)
{
    KyvArray* a = KyvArray::Create();
    a->AddRef();
    EXPECT_TRUE(Store(a, "10", Int(1)));
    // Storing index 10 in an empty array makes the length 10 + 1 = 11, and elements 0 to 9 read as
    // undefined. The capacity of 16 shows that room is kept beyond the length.
    EXPECT_EQ(a->GetLength(), 11);
    EXPECT_EQ(a->mnCapacity, 16);
    EXPECT_EQ(Show(Look(a, "5")), "undefined");
    EXPECT_TRUE(Store(a, "05", Int(7)));
    EXPECT_EQ(Show(Look(a, " 5")), "7"); // leading white space reads the element
    // quirk: "5abc" stores element 5, but reading it goes to the member table
    EXPECT_TRUE(Store(a, "5abc", Int(8)));
    EXPECT_EQ(Show(a->GetAt(5)), "8");
    EXPECT_EQ(Look(a, "5abc"), nullptr);
    // "length" is an ordinary member when stored; reading it answers the count
    EXPECT_FALSE(Store(a, "length", Int(99)));
    EXPECT_EQ(Show(Look(a, "length")), "11");
    EXPECT_TRUE(Store(a, "-3", Int(1))); // handled, stored nowhere
    EXPECT_EQ(a->GetLength(), 11);
    // Compares pointers: both names must yield the same function object, not just equal text.
    EXPECT_EQ(Look(a, "toString"), Look(a, "join"));
    a->Release();
}

TEST_F(ArrayTest, GrowthPastTheCapIsRefused)
{
    KyvArray* a = Ints({1});
    a->AddRef();
    EXPECT_TRUE(Store(a, "2000000000", Int(1)));
    EXPECT_EQ(a->GetLength(), 1);
    KyvArray* big = KyvArray::Create();
    big->AddRef();
    // The last permitted index brings the length exactly to the cap, so one more element is
    // already too many. Push and unshift then answer the unchanged length, while concat and splice
    // answer undefined.
    ASSERT_TRUE(big->SetAt(KyvHostLimits::kMaxArrayLength - 1, Int(0)));
    EXPECT_EQ(CallText(big, "push", {Int(1)}), std::to_string(KyvHostLimits::kMaxArrayLength));
    EXPECT_EQ(CallText(big, "unshift", {Int(1)}), std::to_string(KyvHostLimits::kMaxArrayLength));
    EXPECT_EQ(CallText(big, "concat", {Int(1)}), "undefined");
    EXPECT_EQ(CallText(big, "splice", {Int(0), Int(0), Int(1)}), "undefined");
    EXPECT_EQ(big->GetLength(), KyvHostLimits::kMaxArrayLength);
    big->Release();
    a->Release();
}

// One call on a fresh array. The answer and the array afterwards are checked separately, which
// tells methods that change the array from those that build a new one. The lists don't own their
// numbers, so rows must be brace-initialised in place, as in the table below, to keep them alive.
struct MethodCase
{
    const char* what;
    std::initializer_list<int> elements;
    const char* method;
    std::initializer_list<int> args;
    const char* answer;
    const char* after;
};

TEST_F(ArrayTest, Methods)
{
    // Sorting without a function compares texts, so 10 comes before 9. A negative splice start
    // counts from the end: -2 of four elements starts at 4 - 2 = 2. A delete count of 9 with two
    // elements left removes those two. A slice start before the front, -10 of three, answers
    // undefined instead of being clamped to 0. Join takes 0 as its separator text, giving "102".
    const MethodCase cases[] = {
        {"sort as text", {10, 9, 1}, "sort", {}, "undefined", "[1,10,9]"},
        {"splice(-2)", {1, 2, 3, 4}, "splice", {-2}, "[3,4]", "[1,2]"},
        {"splice(1, 0, 7)", {1, 2}, "splice", {1, 0, 7}, "[]", "[1,7,2]"},
        {"splice(1, 9, 7, 8)", {1, 2, 3}, "splice", {1, 9, 7, 8}, "[2,3]", "[1,7,8]"},
        {"splice(0, -1)", {1, 2}, "splice", {0, -1}, "undefined", "[1,2]"},
        {"slice(-10)", {1, 2, 3}, "slice", {-10}, "undefined", "[1,2,3]"},
        {"slice(1)", {1, 2, 3}, "slice", {1}, "[2,3]", "[1,2,3]"},
        {"slice(0, -1)", {1, 2, 3}, "slice", {0, -1}, "[1,2]", "[1,2,3]"},
        {"pop empty", {}, "pop", {}, "undefined", "[]"},
        {"pop", {1, 2}, "pop", {}, "2", "[1]"},
        {"shift", {1, 2, 3}, "shift", {}, "1", "[2,3]"},
        {"shift empty", {}, "shift", {}, "undefined", "[]"},
        {"unshift", {3}, "unshift", {1, 2}, "3", "[1,2,3]"},
        {"push", {1}, "push", {2, 3}, "3", "[1,2,3]"},
        {"concat", {1}, "concat", {2}, "[1,2]", "[1]"},
        {"join", {1, 2}, "join", {0}, "102", "[1,2]"},
        {"sort by a non-function", {3, 1, 2}, "sort", {5}, "undefined", "[3,1,2]"},
    };
    for (const MethodCase& c : cases)
    {
        KyvArray* a = KyvArray::Create();
        a->AddRef();
        for (int e : c.elements)
            a->Push(Int(e));
        KyvArray* args = Ints(c.args);
        args->AddRef();
        const JxStringC nm(c.method);
        KyvValue* fn = a->objectMemberLookup(a, &nm);
        ASSERT_NE(fn, nullptr) << c.what;
        // Pushed last to first so that the first argument ends on top: for push(2, 3) the 3 goes
        // in before the 2.
        for (s32 i = args->GetLength() - 1; i >= 0; --i)
            EXPECT_TRUE(gKyvActionInterpreter.stack.Push(args->GetAt(i)));
        gKyvActionInterpreter.callFunction(a, fn, args->GetLength(), nullptr, nullptr, false);
        EXPECT_EQ(Show(gKyvActionInterpreter.stackAt(0)), c.answer) << c.what;
        // The answer is read above while the stack still holds it, and is then popped so that the
        // next row starts with a balanced stack.
        gKyvActionInterpreter.stack.Pop(1);
        EXPECT_EQ(Show(a), c.after) << c.what;
        args->Release();
        a->Release();
    }
}

TEST_F(ArrayTest, ReverseAnswersTheArrayAndConcatFlattensArrays)
{
    KyvArray* a = Ints({1, 2, 3});
    a->AddRef();
    KyvValue* r = Call(a, Look(a, "reverse"), {});
    EXPECT_EQ(r, a);
    // Gives back the reference that came with the answer; the test's own reference still keeps the
    // array for the checks below.
    r->Release();
    EXPECT_EQ(Show(a), "[3,2,1]");
    EXPECT_EQ(CallText(a, "concat", {Ints({4, 5}), Int(6)}), "[3,2,1,4,5,6]");
    a->Release();
}

TEST_F(ArrayTest, JoinByVersion)
{
    KyvArray* a = Arr({Int(1), Str("a"), gpUndefinedValue});
    a->AddRef();
    // The same array joins differently once the version changes, so the version is read at the
    // time of the call: undefined becomes "undefined" at 7 and empty text at 6.
    nMovieVersion = 7;
    EXPECT_EQ(CallText(a, "join", {}), "1,a,undefined");
    nMovieVersion = 6;
    EXPECT_EQ(CallText(a, "join", {}), "1,a,");
    a->Release();
}

TEST_F(ArrayTest, AnArrayHoldingItselfConvertsOnce)
{
    KyvArray* a = Ints({1});
    a->AddRef();
    KyvArray* b = Ints({2});
    a->Push(b);
    b->Push(a);
    // Here a is [1, b] and b is [2, a]. Joining a reaches b, which gives "2," because the a inside
    // it is already being converted and adds empty text.
    EXPECT_EQ(CallText(a, "join", {}), "1,2,");
    JxStringC text;
    a->toString(text);
    EXPECT_STREQ(text.c_str(), "1,2,");
    EXPECT_EQ(CallText(a, "sort", {}), "undefined");
    a->Push(a);
    // With a now [1, b, a], the separator "-" applies to the outer array only and b still joins
    // with a comma: "1", "-", "2,", "-" and empty text.
    EXPECT_EQ(CallText(a, "toString", {Str("-")}), "1-2,-");
    a->Release();
}

TEST_F(ArrayTest, SortOnFieldsAndElements)
{
    KyvObject* x = KyvObject::Create();
    KyvObject* y = KyvObject::Create();
    SetMember(x, "k", Str("b"));
    SetMember(y, "k", Str("a"));
    KyvArray* a = Arr({x, y});
    a->AddRef();
    EXPECT_EQ(CallText(a, "sortOn", {Str("k")}), "undefined");
    EXPECT_EQ(a->GetAt(0), y);
    KyvArray* rows = Arr({Ints({1, 9}), Ints({2, 3})});
    rows->AddRef();
    // A field name can be an index: "1" reads the second element of each row, and 3 sorts before
    // 9.
    CallText(rows, "sortOn", {Str("1")});
    EXPECT_EQ(Show(rows), "[[2,3],[1,9]]");
    rows->Release();
    a->Release();
}

TEST_F(ArrayTest, PopAndShiftThroughCallMethodKeepTheirElements)
{
    // The removed element is held only by the array: it must outlive the
    // array's reference and be freed exactly once after the caller drops it.
    const Lines lines =
        RunWith("Push 0 \"arr\"\nGetVariable\nPush \"pop\"\nCallMethod\nPush \"k\"\nGetMember\nTrace\n"
                "Push 0 \"arr\"\nGetVariable\nPush \"shift\"\nCallMethod\nPush \"k\"\nGetMember\nTrace\n"
                "Push 0 \"arr\"\nGetVariable\nPush \"pop\"\nCallMethodPop\n"
                "Push \"arr\"\nGetVariable\nTrace",
                [](KyvCIH* root)
                {
                    KyvArray* a = KyvArray::Create();
                    for (const char* k : {"first", "mid", "last"})
                    {
                        KyvObject* o = KyvObject::Create();
                        SetMember(o, "k", Str(k));
                        a->Push(o);
                    }
                    SetMember(root, "arr", a);
                });
    // CallMethod leaves the removed object on the stack for GetMember. The last call,
    // CallMethodPop, discards "mid" unread, so the array then traces as empty text.
    EXPECT_EQ(lines, (Lines{"last", "first", ""}));
}

TEST_F(ArrayTest, ScriptComparisons)
{
    const char* cmp = "DefineFunction \"cmp\" \"x\" \"y\" {\n Push \"x\"\n GetVariable\n Push \"y\"\n "
                      "GetVariable\n Subtract\n Return\n}\n";
    // The stack order is the arguments, their count, the object and the method name. Sort's own
    // answer is discarded, so only the array is traced.
    const char* sortAndTrace = "Push \"cmp\"\nGetVariable\nPush 1 \"arr\"\nGetVariable\nPush \"sort\"\n"
                               "CallMethodPop\nPush \"arr\"\nGetVariable\nTrace\n";
    // Builds a new array for each run, because sorting changes it. Numeric order gives 1,2,3,10
    // where text order would give 1,10,2,3, which shows that the comparison was used.
    auto withArray = [](KyvCIH* root) { SetMember(root, "arr", Ints({3, 10, 1, 2})); };
    EXPECT_EQ(RunWith(std::string(cmp) + sortAndTrace, withArray), (Lines{"1,2,3,10"}));

    // A comparison that pushes, shifts and splices the array being sorted:
    // the sort stays in bounds and leaves what the comparisons made.
    const char* mutate = "DefineFunction \"cmp\" \"x\" \"y\" {\n Push 7 1 \"arr\"\n GetVariable\n Push "
                         "\"push\"\n CallMethodPop\n Push 0 \"arr\"\n GetVariable\n Push \"shift\"\n "
                         "CallMethodPop\n Push 1 0 2 \"arr\"\n GetVariable\n Push \"splice\"\n "
                         "CallMethodPop\n Push \"x\"\n GetVariable\n Push \"y\"\n GetVariable\n Subtract\n "
                         "Return\n}\n";
    // Each comparison pushes a 7, shifts one element off and calls splice(0, 1). The final order
    // isn't fixed here, only that one line is traced and that it differs from the plain sorted
    // result.
    const Lines mutated = RunWith(std::string(mutate) + sortAndTrace, withArray);
    ASSERT_EQ(mutated.size(), 1u);
    EXPECT_NE(mutated[0], "1,2,3,10");

    // Answers that contradict each other: every element stays, once.
    const char* random = "DefineFunction \"cmp\" \"x\" \"y\" {\n Push 3\n Random\n Push 1\n Subtract\n "
                         "Return\n}\n";
    const Lines shuffled = RunWith(std::string(random) + sortAndTrace, withArray);
    ASSERT_EQ(shuffled.size(), 1u);
    std::string sorted = shuffled[0];
    // "10" must be removed before "1", or the search for "1" could take the first digit of "10".
    // Four elements leave three commas.
    for (const char* e : {"10", "1", "2", "3"})
    {
        const auto at = sorted.find(e);
        ASSERT_NE(at, std::string::npos) << shuffled[0];
        sorted.erase(at, std::string(e).size());
    }
    EXPECT_EQ(sorted, ",,,");
}

} // namespace
