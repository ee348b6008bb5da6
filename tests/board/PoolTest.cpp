// The pool hands out objects by template name; a handle to a piece reads empty
// once the piece went back to the pool, and stays empty when it is handed out again.
#include "TestBoard.h"
#include "board/ObjectPooler.h"

namespace boardtest {
namespace {

using Zephrane::Scripts::Pool::ObjectPooler;

TEST(Pool, AHandleToAPieceThatWentBackReadsEmpty) {
    SandboxBoard board({"##", "##"});
    auto* pool = ObjectPooler::Instance();
    ASSERT_NE(pool, nullptr);
    engine::GameObject* label = pool->GetPooledObject("Score");
    ASSERT_NE(label, nullptr);
    const engine::Ref<engine::GameObject> held = label->ref();
    ASSERT_TRUE(held);
    pool->PutBack(*label);
    EXPECT_FALSE(held) << "a handle to a label back in the pool still reads it";
    engine::GameObject* again = pool->GetPooledObject("Score");
    ASSERT_EQ(again, label) << "the pool hands the same label out again";
    EXPECT_FALSE(held) << "the old handle reaches the label's next use";
    EXPECT_TRUE(again->ref());
}

TEST(Pool, APieceTakenOffTheBoardLeavesNoHandleToIt) {
    SandboxBoard board({"01", "23"});
    Item* piece = board.at(0, 0);
    ASSERT_NE(piece, nullptr);
    const engine::Ref<Item> held = piece->ref<Item>();
    piece->PutBackIntoPool(0);
    EXPECT_FALSE(held);
    EXPECT_EQ(board.at(0, 0), nullptr);
}

} // namespace
} // namespace boardtest
