/*
 * Checks that FormFunctions centres a form and keeps it on top, whether it is given a form pointer
 * or the object a client holds, and which error each unusable argument raises. The fixture shows a
 * form of known size and place, and each test compares its geometry or the raised number
 * afterwards.
 */
#include "tests/fixtures/qt/RaisedError.h"

#include "common/ClientForm.h"
#include "common/FontObject.h"
#include "common/FormFunctions.h"
#include "platform/ui/Form.h"
#include "tests/fixtures/ui/UiTest.h"

#include <memory>

namespace {

using quorvane::test::errorOf;
using TNCommon362::ClientForm;
using TNCommon362::FormFunctions;
using vb::Variant;

class FormFunctionsTest : public quorvane::test::UiTest {
protected:
    // Places the form well away from the centre, so that centring has to move it and an unwanted
    // move is noticed. Measures are in twips.
    FormFunctionsTest()
    {
        form.Show();
        form.setWidth(6000);
        form.setHeight(3000);
        form.setLeft(150);
        form.setTop(300);
    }
    ui::Form form{QStringLiteral("frmClient")};
};

TEST_F(FormFunctionsTest, CenterFrmCentresOnThePrimaryScreen)
{
    // The offscreen screen is 12000 x 9000 twips.
    FormFunctions().CenterFrm(ClientForm::of(form));
    // (12000 - 6000) / 2 = 3000 across and (9000 - 3000) / 2 = 3000 down.
    EXPECT_EQ(form.Left(), 3000);
    EXPECT_EQ(form.Top(), 3000);
    EXPECT_EQ(form.Width(), 6000);
    EXPECT_EQ(form.Height(), 3000);
}

TEST_F(FormFunctionsTest, PutWindowOnTopNeitherMovesNorSizes)
{
    const QRect before = form.frameGeometry();
    EXPECT_EQ(FormFunctions().PutWindowOnTop(&form), Variant());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.frameGeometry(), before);
    // Qt hides a window when its flags are changed, so the function has to show it again after
    // setting the hint.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(FormFunctions().PutWindowOnTop(ClientForm::of(form)), Variant());
    EXPECT_EQ(form.frameGeometry(), before);
}

TEST_F(FormFunctionsTest, NoObjectThenNotAFormThenTheFormsOwnErrors)
{
    const FormFunctions functions;
    const Variant notAForm(std::make_shared<TNCommon362::FontObject>());
    struct Case {
        const char* what;
        Variant object;
        int error;
    };
    auto gone = std::make_unique<ui::Form>(QStringLiteral("frmGone"));
    // Taken while the form exists and used after it is destroyed. The variant must notice that its
    // form is gone and raise 364 rather than reach into freed memory.
    const Variant unloaded = ClientForm::of(*gone);
    gone.reset();
    const Case cases[] = {
        {"Nothing", Variant::nothing(), 91},
        {"not an object", Variant(), 13},
        {"not a form", notAForm, 13},
        {"a form that is gone", unloaded, 364},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { functions.CenterFrm(c.object); }), c.error) << c.what;
        EXPECT_EQ(errorOf([&] { functions.PutWindowOnTop(c.object); }), c.error) << c.what;
    }
    // A null form pointer counts as Nothing and raises the same error, 91.
    EXPECT_EQ(errorOf([&] { functions.CenterFrm(static_cast<ui::Form*>(nullptr)); }), 91);
    EXPECT_EQ(errorOf([&] { functions.PutWindowOnTop(static_cast<ui::Form*>(nullptr)); }), 91);
}

} // namespace
