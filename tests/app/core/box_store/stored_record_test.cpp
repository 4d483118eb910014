// Records that know their box and key, typed views of a box, and reference
// lists between boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/box_store/record_box.h"
#include "app/core/box_store/stored_record.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace store {
namespace {

using ::testing::ElementsAre;

struct Contact : StoredRecord {
    explicit Contact(std::string name = {}) : name(std::move(name)) {}
    std::string name;
};

// The record's whole content is its name in field 0, so readRecord and writeRecord have to agree
// on that number, or a saved name would not be found again.
class ContactAdapter : public RecordAdapter<Contact> {
public:
    // Differs from the 0 of NoteAdapter, which open() registers with the same store.
    int typeId() const override { return 2; }

protected:
    std::shared_ptr<Contact> readRecord(BinaryReader& reader) const override {
        return std::make_shared<Contact>(RecordFields::read(reader, "Contact").required(0).asText());
    }
    void writeRecord(BinaryWriter& writer, const Contact& contact) const override {
        RecordFields::write(writer, {{0, contact.name}});
    }
};

class StoredRecordTest : public ::testing::Test {
protected:
    StoredRecordTest() { open(); }

    // Called again in the middle of a test, it acts as a restart on the same folder. The new store
    // is built before the assignment destroys the old one, and the adapters are registered anew
    // because each store needs its own registration. Box references taken from the old store must
    // not be used afterwards.
    void open() {
        store_ = std::make_unique<BoxStore>(folder_.path());
        store_->registerAdapter(std::make_shared<ContactAdapter>());
        store_->registerAdapter(std::make_shared<NoteAdapter>());
    }
    // Asks for the box by name on each call; a box that is already open comes back as the same
    // object, which the comparison of box() addresses below relies on.
    RecordBox<Contact> contacts() { return RecordBox<Contact>(store_->openBox("contacts")); }

    // Declared before store_ so that the store is destroyed first, while its folder still exists.
    TempFolder folder_;
    std::unique_ptr<BoxStore> store_;
};

TEST_F(StoredRecordTest, SaveWritesTheRecordAgainUnderItsKey) {
    auto contact = std::make_shared<Contact>("Anna");
    std::uint32_t key = contacts().add(contact);
    EXPECT_EQ(contact->key(), Key(key));
    EXPECT_EQ(contact->box(), &contacts().box());
    contact->name = "Anna Petrova";
    contact->save();

    // Makes the read below come from the file and not from the object in memory.
    open();
    auto read = contacts().get(key);
    EXPECT_EQ(read->name, "Anna Petrova");
    EXPECT_EQ(read->key(), Key(key)) << "records read from the file know their key";
    read->remove();
    EXPECT_FALSE(read->isInBox());
    EXPECT_EQ(contacts().length(), 0u);
    EXPECT_EQ(errorOf([&] { read->save(); }), "This object is currently not in a box.");
}

TEST_F(StoredRecordTest, OneObjectBelongsToOneBoxUnderOneKey) {
    auto contact = std::make_shared<Contact>("Anna");
    contacts().put("anna", contact);
    Box& other = store_->openBox("other");
    EXPECT_EQ(errorOf([&] { other.put("anna", contact); }),
              "The same instance of a stored record cannot be stored in two different boxes.");
    EXPECT_EQ(errorOf([&] { contacts().put("second", contact); }),
              "The same instance of a stored record cannot be stored with two different keys (\"anna\" and "
              "\"second\").");
    auto fresh = std::make_shared<Contact>("Boris");
    // The whole batch is refused before anything is stored: the checks below find neither key, and
    // fresh belongs to no box.
    EXPECT_EQ(errorOf([&] { contacts().box().putAll({{"b1", fresh}, {"b2", fresh}}); }),
              "The same instance of a stored record cannot be stored with two different keys (\"b1\" and \"b2\").");
    EXPECT_TRUE(other.isEmpty());
    EXPECT_THAT(contacts().keys(), ElementsAre(Key("anna")));
    EXPECT_FALSE(fresh->isInBox());

    auto copy = std::make_shared<Contact>(*contact);
    EXPECT_FALSE(copy->isInBox()) << "a copy is a new object";
    other.put("anna", copy);

    // Overwriting "anna" frees contact, so it can then go into another box under another key.
    contacts().put("anna", fresh);
    EXPECT_FALSE(contact->isInBox()) << "a replaced record leaves the box";
    other.put("anna2", contact);
}

TEST_F(StoredRecordTest, ValueOfAnotherTypeInARecordBoxIsAnError) {
    // Goes through the untyped box to place a text where the typed view expects a contact.
    contacts().box().put("x", "text");
    EXPECT_EQ(errorOf([&] { contacts().get("x"); }), "Expected a record but found a text.");
    EXPECT_EQ(contacts().get("missing"), nullptr);
}

TEST_F(StoredRecordTest, ReferenceListSkipsKeysNoLongerInItsBox) {
    std::vector<std::shared_ptr<Contact>> people;
    ReferenceList list(contacts().box());
    for (const char* name : {"Anna", "Boris", "Clara"}) {
        people.push_back(std::make_shared<Contact>(name));
        contacts().add(people.back());
        list.add(*people.back());
    }
    EXPECT_EQ(errorOf([&] { list.add(Contact("loose")); }),
              "Records in this list need to be in the box \"contacts\".");
    // Stored while Boris is still in the box, so his key is in the list and has to be skipped on
    // reading.
    store_->openBox("lists").put("friends", list);
    people[1]->remove();

    open();
    // The list is read before its box is open and resolved when used.
    Value read = store_->openBox("lists").get("friends");
    EXPECT_EQ(errorOf([&] { read.as<ReferenceList>().records(); }),
              "To use this list, you have to open the box \"contacts\" first.");
    // Called only to open the box; the list value read earlier then resolves without being fetched
    // again.
    contacts();
    std::vector<std::string> names;
    for (const auto& contact : read.as<ReferenceList>().recordsAs<Contact>()) names.push_back(contact->name);
    EXPECT_THAT(names, ElementsAre("Anna", "Clara"));
}

}  // namespace
}  // namespace store
