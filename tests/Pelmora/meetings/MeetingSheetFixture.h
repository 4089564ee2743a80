/*
 * Gives a test a meeting capture sheet that it can drive without a network. The constructor
 * switches the process-wide brand, registers schema answers with the fake transport and builds the
 * model on that transport; sheet() then puts a view over the model and waits for its lists to load
 * or fail. Because the brand is global, the destructor puts the earlier one back. The sheet works
 * on the fixture's own model, so the fixture has to outlive it.
 */
#pragma once

#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/NotionIdentity.h"
#include "Pelmora/meetings/MeetingCaptureView.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/FakeNotionTransport.h"
#include "support/MeetingFixture.h"
#include "support/ModelListsState.h"
#include "support/PageFixture.h"
#include "support/UserFolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A capture sheet over a model whose Notion answers come from a fake: the meetings' and decisions'
// option lists, Alex verified among the assignable people, and the brand's collections bound to the
// seeded data sources.
namespace PelmTest::MeetingSheet {

using namespace Qt::StringLiterals;

// Each map entry becomes one select property with its options in the order given. For example,
// "Area" with "Delivery" and "Finance" gives properties.Area.select.options = [{name: Delivery},
// {name: Finance}]. An empty map leaves an empty properties object.
inline QByteArray dataSource(const QString &id, const QMap<QString, QStringList> &selects)
{
    QJsonObject properties;
    for (auto select = selects.cbegin(); select != selects.cend(); ++select) {
        QJsonArray options;
        for (const QString &name : select.value())
            options.append(QJsonObject{{u"name"_s, name}});
        properties.insert(select.key(), QJsonObject{{u"type"_s, u"select"_s},
                                                    {u"select"_s, QJsonObject{{u"options"_s, options}}}});
    }
    return QJsonDocument(
               QJsonObject{{u"object"_s, u"data_source"_s}, {u"id"_s, id}, {u"properties"_s, properties}})
        .toJson(QJsonDocument::Compact);
}

// The fake finds an answer by these arguments, so they must match the model's request exactly.
inline QStringList schemaRead(const QString &dataSourceID)
{
    return {u"api"_s, u"v1/data_sources/"_s + dataSourceID};
}

struct Fixture {
    // Members are destroyed in reverse order: the model goes first and the directory it caches in
    // goes last.
    QTemporaryDir folder;
    ScopedUserFolders folders{folder};
    // Initialized before the constructor's body runs, so it holds the brand from before the
    // switch.
    PelmCore::BrandConfig savedBrand = PelmCore::Brand::current();
    std::shared_ptr<FakeNotionTransport> transport = std::make_shared<FakeNotionTransport>();
    std::unique_ptr<Pelmora::WorkspaceModel> model;

    // `arguments`: "--demo" for preview mode. `answerSchemas`: whether Notion gives the option lists.
    explicit Fixture(const QStringList &arguments = {}, bool answerSchemas = true)
    {
        PelmCore::BrandConfig brand = MeetingFixture::brand();
        brand.features.meetings = true;
        brand.features.decisions = true;
        PelmCore::Brand::use(brand);
        if (answerSchemas) {
            transport->answer(schemaRead(MeetingFixture::meetingsSource),
                              dataSource(MeetingFixture::meetingsSource,
                                         {{u"Type"_s, {u"Client call"_s, u"Partner review"_s}}}));
            transport->answer(schemaRead(MeetingFixture::decisionsSource),
                              dataSource(MeetingFixture::decisionsSource,
                                         {{u"Status"_s, {u"Proposed"_s, u"Superseded"_s, u"Accepted"_s}},
                                          {u"Area"_s, {u"Delivery"_s, u"Finance"_s}}}));
        }
        model = std::make_unique<Pelmora::WorkspaceModel>(PelmCore::NotionService(transport, false),
                                                          folder.filePath(u"cache"_s), arguments);
        // A preview model gets no identity or members from here.
        if (!arguments.contains(u"--demo"_s)) {
            Pelmora::ModelListsState::setIdentity(
                *model, PelmCore::NotionIdentity::fromID(MeetingFixture::alex, u"Alex"_s));
            Pelmora::ModelListsState::setMembers(
                *model, {{MeetingFixture::alex, u"Alex"_s}, {MeetingFixture::sam, u"Sam"_s}});
        }
    }
    ~Fixture() { PelmCore::Brand::use(savedBrand); }

    // A sheet for `request`, its option lists read.
    std::unique_ptr<Pelmora::MeetingCaptureView> sheet(Pelmora::MeetingCaptureRequest request = {})
    {
        auto view = std::make_unique<Pelmora::MeetingCaptureView>(
            *model, std::move(request), PageFixture::pinnedClock(), [](const QUrl &) { return true; });
        // A failed load counts as settled too and still returns the view, so a test can look at
        // its error. Null means that neither happened before the wait ran out.
        const bool settled = QTest::qWaitFor([&view] { return view->loaded() || view->error(); });
        return settled ? std::move(view) : nullptr;
    }
};

} // namespace PelmTest::MeetingSheet
