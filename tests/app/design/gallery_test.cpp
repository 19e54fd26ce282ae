// The design system on one page, saved as design-gallery-light.png and -dark.png for review.

#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/fit.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/scroll.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_picker.h"

#include "tests/support/design_fixture.h"
#include "tests/support/screenshot.h"

#include <QtGui/QActionGroup>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {
namespace gallery_test {

using namespace literals;

// Paints one colour token as a small card with its name and value in text below. The token is
// resolved against this widget inside each paint, so a repaint under the other scheme shows that
// scheme's colour and value with no update call.
class Swatch : public QWidget {
public:
    explicit Swatch(const TLNamedColor &token) : token_(token) { }
    // The height is the sum of what paintEvent draws: the card from 0 to 38, a gap of 4, the name
    // from 42 to 58 and the value from 58 to 74. Change a row there and this has to follow.
    QSize sizeHint() const override { return QSize(150, 74); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        tlCard(painter, QRectF(0, 0, width(), 38), *token_.color, TLRadius::r8, this);
        painter.setPen(TL::textPrimary.resolve(this));
        painter.setFont(TLFont::font(11.5, QFont::Medium, TLFont::Design::monospaced));
        painter.drawText(QRect(0, 42, width(), 16), Qt::AlignLeft, QLatin1String(token_.name));
        const QColor value = token_.color->resolve(this);
        painter.setPen(TL::textTertiary.resolve(this));
        painter.setFont(TLFont::font(10.5, QFont::Normal, TLFont::Design::monospaced));
        // QColor::name() gives #RRGGBB without the alpha, so a translucent colour gets its opacity
        // added as a rounded percentage: an alpha of 128 is 128/255, or 0.502, and shows as "
        // 50%". An opaque colour gets no suffix.
        painter.drawText(QRect(0, 58, width(), 16), Qt::AlignLeft,
            value.name().toUpper()
                + (value.alpha() < 255 ? QStringLiteral(" %1%").arg(qRound(value.alphaF() * 100))
                                       : QString()));
    }

private:
    // Held by value because the series swatches are built from a temporary. The colour it points
    // to is not copied and must outlive the widget.
    TLNamedColor token_;
};

// Adds a heading and an empty body to the page's column and returns the body. It has no layout
// yet: the caller installs one by passing the body to a layout's constructor. The page owns the
// body, so callers must not delete it.
QWidget *section(QVBoxLayout *page, const QString &title)
{
    auto *eyebrow = new TLLabel(title.toUpper(),
        TLFont::font(12.5, QFont::Medium, TLFont::Design::monospaced), TL::textTertiary);
    page->addSpacing(TLSpace::s8);
    page->addWidget(eyebrow);
    auto *body = new QWidget;
    page->addWidget(body);
    return body;
}

// Builds a row with no parent; the layout it is added to gives it one. The stretch at the end
// takes the spare width, which keeps the symbols together at the left.
QWidget *symbolRow(const QList<TLSymbol> &symbols, const TLColor &color)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(TLSpace::s12);
    for (const TLSymbol &symbol : symbols)
        layout->addWidget(new TLSymbolView(symbol, 16, color));
    layout->addStretch();
    return row;
}

// Builds the whole page from top to bottom, each section in the order it appears. The page comes
// back without a parent, so the caller owns it, and deleting it deletes the widgets in it. The
// test looks up two of them by object name, "gallery.focused" and "gallery.fit".
QWidget *buildGallery()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("gallery"));
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(
        TLLayout::pagePadding, TLLayout::pagePadding, TLLayout::pagePadding, TLLayout::pagePadding);
    column->setSpacing(TLSpace::s8);
    column->addWidget(new TLLabel(QStringLiteral("Tolvane design system"), TLFont::largeTitle()));
    // The asterisks in the template are markup, while the argument carries both an HTML tag and
    // asterisks to show that neither is interpreted there.
    column->addWidget(new TLEmphasizedLabel(
        QStringLiteral("Tokens resolve **when they paint**; service text shows **as typed**: %1."),
        {QStringLiteral("<b>not bold</b> **nor this**")}, TL::accentText, TLFont::body(),
        TL::textBody));

    // The loop takes what TL::all() returns, so a token added there gets its swatch without an
    // edit here. The minimum column width equals the width in Swatch::sizeHint().
    auto *swatches = new TLFlowLayout(section(column, QStringLiteral("Colours")), TLSpace::s12);
    swatches->setMinimumColumnWidth(150);
    for (const TLNamedColor &token : TL::all())
        swatches->addWidget(new Swatch(token));
    auto *series = new TLFlowLayout(section(column, QStringLiteral("Series")), TLSpace::s12);
    series->setMinimumColumnWidth(150);
    // Paired with TLSeries::all by index. The loop runs to the size of that array, not of this
    // one, so a colour added there needs a name here in the same position.
    const char *seriesNames[] = {"indigo", "teal", "amber", "textTertiary"};
    for (std::size_t i = 0; i < TLSeries::all.size(); ++i)
        series->addWidget(new Swatch({seriesNames[i], &TLSeries::all[i]}));

    auto *type = new QVBoxLayout(section(column, QStringLiteral("Type (standard size)")));
    type->setContentsMargins(0, 0, 0, 0);
    // The sizes in these names are typed by hand and do not follow the fonts. They hold for the
    // standard text size, which the test stores before it builds the page.
    const struct {
        const char *name;
        TLScaledFont (*font)();
    } steps[] = {{"largeTitle 22", TLFont::largeTitle}, {"title 20", TLFont::title},
        {"headline 16", TLFont::headline}, {"lead 16", TLFont::lead},
        {"emphasis 15", TLFont::emphasis}, {"reading 14.5", TLFont::reading},
        {"label 14", TLFont::label}, {"callout 13.5", TLFont::callout}, {"body 13", TLFont::body},
        {"codeStrong 12.5", TLFont::codeStrong}, {"code 12", TLFont::code}};
    for (const auto &step : steps) {
        type->addWidget(
            new TLLabel(QStringLiteral("%1 · The quick brown fox reads your help article.")
                            .arg(QLatin1String(step.name)),
                step.font(), TL::textPrimary));
    }

    auto *elements
        = new TLFlowLayout(section(column, QStringLiteral("Type by element")), TLSpace::s8);
    elements->setMinimumColumnWidth(210);
    // Unlike the steps above, these labels read the number from the type itself, so a changed size
    // shows up without an edit to the names.
    const struct {
        const char *name;
        const TLType &type;
    } roles[] = {{"pageTitle", TLText::pageTitle}, {"sheetTitle", TLText::sheetTitle},
        {"sectionTitle", TLText::sectionTitle}, {"dialogTitle", TLText::dialogTitle},
        {"cardTitle", TLText::cardTitle}, {"rowTitle", TLText::rowTitle}, {"lead", TLText::lead},
        {"reading", TLText::reading}, {"bodyLarge", TLText::bodyLarge},
        {"control", TLText::control}, {"field", TLText::field}, {"menuItem", TLText::menuItem},
        {"body", TLText::body}, {"rowDetail", TLText::rowDetail}, {"meta", TLText::meta},
        {"badge", TLText::badge}, {"pill", TLText::pill}, {"micro", TLText::micro},
        {"code", TLText::code}, {"codeStrong", TLText::codeStrong}, {"eyebrow", TLText::eyebrow},
        {"keyHint", TLText::keyHint}, {"tag", TLText::tag}};
    for (const auto &role : roles) {
        elements->addWidget(
            new TLLabel(QStringLiteral("%1 %2").arg(QLatin1String(role.name)).arg(role.type.size),
                TLFont::of(role.type), TL::textPrimary));
    }

    auto *cards = new QHBoxLayout(section(column, QStringLiteral("Cards and radii")));
    cards->setContentsMargins(0, 0, 0, 0);
    for (const qreal radius :
        {TLRadius::r6, TLRadius::r8, TLRadius::r10, TLRadius::r14, TLRadius::r20}) {
        auto *card = new TLCard(TL::surface, radius);
        card->setMinimumSize(110, 64);
        auto *inside = new QVBoxLayout(card);
        // A qreal passed to arg() is written without trailing zeros, so a radius of 6.0 reads
        // "r6".
        inside->addWidget(new TLLabel(QStringLiteral("r%1").arg(radius), TLFont::label()));
        inside->addWidget(new TLLabel(QStringLiteral("surface"), TLFont::code(), TL::textTertiary));
        cards->addWidget(card);
    }
    auto *raised = new TLCard(TL::cardRaised, TLRadius::r14);
    auto *raisedColumn = new QVBoxLayout(raised);
    raisedColumn->addWidget(new TLLabel(QStringLiteral("A field"), TLFont::label()));
    raisedColumn->addWidget(new QLineEdit(QStringLiteral("Standard widgets use the palette")));
    // The only card here with a stretch, so it takes the width the radius cards leave over.
    cards->addWidget(raised, 1);

    auto *controls = new QVBoxLayout(section(column, QStringLiteral("Controls")));
    controls->setContentsMargins(0, 0, 0, 0);
    auto *fields = new QHBoxLayout;
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search subject, customer or message"));
    search->setClearButtonEnabled(true);
    search->addAction(
        TLIcon::icon("magnifyingglass"_sym, TL::textTertiary, search), QLineEdit::LeadingPosition);
    fields->addWidget(search, 2);
    auto *typed = new QLineEdit(QStringLiteral("Order 1042 never arrived"));
    fields->addWidget(typed, 2);
    auto *disabledField = new QLineEdit(QStringLiteral("Disabled"));
    disabledField->setEnabled(false);
    fields->addWidget(disabledField, 1);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Normal"), QStringLiteral("Urgent"), QStringLiteral("Low")});
    // Keeps the combo box at its size hint, so the three fields share the remaining width by their
    // stretches of 2, 2 and 1: about 200, 200 and 100 out of 500.
    combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fields->addWidget(combo);
    controls->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    // Each kind appears twice, enabled and then disabled, so the two states stand side by side.
    for (const auto kind : {TLButtonStyle::Kind::primary, TLButtonStyle::Kind::secondary,
             TLButtonStyle::Kind::reject, TLButtonStyle::Kind::ghost}) {
        buttons->addWidget(new TLButton(QStringLiteral("Save"), {kind}));
        auto *off = new TLButton(QStringLiteral("Save"), {kind});
        off->setEnabled(false);
        buttons->addWidget(off);
    }
    auto *focused = new TLButton(QStringLiteral("Focused"), {TLButtonStyle::Kind::primary});
    focused->setObjectName(QStringLiteral("gallery.focused"));
    buttons->addWidget(focused);
    auto *tool = new QToolButton;
    tool->setText(QStringLiteral("Refresh"));
    tool->setAutoRaise(true);
    buttons->addWidget(tool);
    auto *menuButton = new QToolButton;
    menuButton->setText(QStringLiteral("Priority"));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // An empty menu is enough, since it is never opened here and only makes the button draw as one
    // that has a menu. setMenu() does not take ownership, so the button is made the menu's parent.
    menuButton->setMenu(new QMenu(menuButton));
    buttons->addWidget(menuButton);
    buttons->addStretch();
    controls->addLayout(buttons);

    auto *lists = new QHBoxLayout;
    auto *longList = new QWidget;
    auto *longRows = new QVBoxLayout(longList);
    // Twelve rows need more than the 120 pixels the card is fixed to, while the single row in the
    // second card needs less, so the page shows the scroll area with and without something to
    // scroll.
    for (int i = 1; i <= 12; ++i)
        longRows->addWidget(new TLLabel(QStringLiteral("Article %1").arg(i), TLFont::body()));
    auto *longScroll = new TLCard(TL::sunkenBackground, TLRadius::card);
    auto *longColumn = new QVBoxLayout(longScroll);
    longColumn->addWidget(new TLScroll(longList));
    longScroll->setFixedHeight(120);
    lists->addWidget(longScroll);
    auto *shortList = new QWidget;
    auto *shortRows = new QVBoxLayout(shortList);
    shortRows->addWidget(new TLLabel(QStringLiteral("Nothing to scroll"), TLFont::body()));
    auto *shortScroll = new TLCard(TL::sunkenBackground, TLRadius::card);
    auto *shortColumn = new QVBoxLayout(shortScroll);
    shortColumn->addWidget(new TLScroll(shortList));
    shortScroll->setFixedHeight(120);
    lists->addWidget(shortScroll);
    controls->addLayout(lists);

    auto *symbols = new QVBoxLayout(section(column, QStringLiteral("Symbols")));
    symbols->setContentsMargins(0, 0, 0, 0);
    const QList<TLSymbol> sections{"tray.full"_sym, "checkmark.seal"_sym, "book"_sym,
        "chart.bar"_sym, "person.3"_sym, "play.rectangle"_sym, "banknote"_sym, "map"_sym,
        "sparkles"_sym, "list.clipboard"_sym, "waveform.path.ecg"_sym, "gearshape"_sym};
    symbols->addWidget(symbolRow(sections, TL::textSecondary));
    // The same symbols in the same order, so each filled form stands right under its outline.
    QList<TLSymbol> filled;
    for (const TLSymbol &symbol : sections)
        filled.append(symbol.filled());
    symbols->addWidget(symbolRow(filled, TL::accentText));
    symbols->addWidget(symbolRow({"exclamationmark.triangle"_sym, "exclamationmark.circle"_sym,
                                     "info.circle"_sym, "checkmark.circle.fill"_sym, "xmark"_sym},
        TL::dangerText));

    auto *fit = new TLFit;
    fit->setObjectName(QStringLiteral("gallery.fit"));
    const auto chips = [](int count) {
        auto *row = new QHBoxLayout;
        for (int i = 0; i < count; ++i) {
            auto *chip = new TLCard(TL::chipFill, TLRadius::r6);
            auto *text = new QHBoxLayout(chip);
            text->addWidget(
                new TLLabel(QStringLiteral("Arrangement %1 of %2").arg(i + 1).arg(count),
                    TLFont::body(), TL::textSecondary));
            row->addWidget(chip);
        }
        return row;
    };
    // Candidates go from widest to narrowest because the first that fits is shown. With the single
    // chip first, it would fit wherever the others do and they would never be chosen.
    fit->addCandidate(chips(4));
    fit->addCandidate(chips(2));
    fit->addCandidate(chips(1));
    auto *fitHolder
        = new QVBoxLayout(section(column, QStringLiteral("First arrangement that fits")));
    fitHolder->setContentsMargins(0, 0, 0, 0);
    fitHolder->addWidget(fit);

    auto *bottom
        = new QHBoxLayout(section(column, QStringLiteral("Text size, and a panel pinned dark")));
    bottom->setContentsMargins(0, 0, 0, 0);
    auto *pickerCard = new TLCard(TL::surface, TLRadius::r14);
    auto *pickerColumn = new QVBoxLayout(pickerCard);
    pickerColumn->setContentsMargins(TLSpace::s16, TLSpace::s16, TLSpace::s16, TLSpace::s16);
    pickerColumn->addWidget(new TLLabel(QStringLiteral("Text size"), TLFont::label()));
    pickerColumn->addWidget(new TextSizePicker);
    // Shares the row 3 to 2 with the dark card below.
    bottom->addWidget(pickerCard, 3);

    auto *dark = new TLCard(TL::sidebarBackground, TLRadius::r14);
    // The pin applies to this card and not to the page, so it stays dark in the light picture too.
    TLAppearance::pinDark(dark);
    auto *darkColumn = new QVBoxLayout(dark);
    darkColumn->setContentsMargins(TLSpace::s16, TLSpace::s16, TLSpace::s16, TLSpace::s16);
    auto *row = new QHBoxLayout;
    row->addWidget(new TLSymbolView("tray.full"_sym.filled(), 14, TL::accentText));
    row->addWidget(new TLLabel(QStringLiteral("Inbox"), TLFont::label()));
    row->addStretch();
    darkColumn->addLayout(row);
    darkColumn->addWidget(new TLLabel(QStringLiteral("Pinned: dark whatever the desktop says."),
        TLFont::body(), TL::textSecondary));
    bottom->addWidget(dark, 2);
    // Takes any height left over, so the sections keep their own heights instead of spreading
    // apart.
    column->addStretch();
    return page;
}

class Gallery : public DesignTest { };

TEST_F(Gallery, SavesTheDesignSystemInBothSchemes)
{
    // The headings in the type section quote standard sizes, so the pictures need this setting
    // whatever was stored before.
    storeTextSize(QStringLiteral("standard"));
    std::unique_ptr<QWidget> gallery(buildGallery());
    // The colour grids wrap, so the page's height follows its width.
    ASSERT_TRUE(gallery->hasHeightForWidth());
    // Asks for exactly the height the wrapped grids need at 920 wide, so the picture neither cuts
    // the last section nor ends in blank space.
    gallery->resize(920, gallery->heightForWidth(920));
    // One control with keyboard focus, to show the ring.
    gallery->show();
    // A widget only has keyboard focus while its window is active, so the window is activated and
    // waited for before focus is set. Otherwise the picture could be taken without the ring.
    QApplication::setActiveWindow(gallery.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(gallery.get()));
    // The tab reason makes this count as focus reached from the keyboard. The result of
    // findChild() is used unchecked, so the name must match the one set in buildGallery().
    gallery->findChild<QWidget *>(QStringLiteral("gallery.focused"))->setFocus(Qt::TabFocusReason);
    const QStringList written = saveScreenshots(*gallery, QStringLiteral("design-gallery"));
    // One file for the light scheme and one for the dark.
    EXPECT_EQ(written.size(), 2);
    // Index 0 is the row of four chips, the widest candidate. Longer chip texts or a narrower page
    // can push the choice to index 1 and fail here.
    EXPECT_EQ(gallery->findChild<TLFit *>("gallery.fit")->currentIndex(), 0);
}

// A menu and a combo box's list, open.
TEST_F(Gallery, SavesMenusInBothSchemes)
{
    storeTextSize(QStringLiteral("standard"));
    QMenu menu;
    menu.setObjectName(QStringLiteral("gallery.menu"));
    // An action group is exclusive by default, so the priorities behave as one choice and only
    // "High" carries the mark.
    auto *group = new QActionGroup(&menu);
    for (const char *priority : {"Any priority", "Urgent", "High", "Normal", "Low"}) {
        QAction *action = menu.addAction(QString::fromLatin1(priority));
        action->setCheckable(true);
        action->setChecked(QLatin1String(priority) == QLatin1String("High"));
        group->addAction(action);
    }
    menu.addSeparator();
    // These last entries add the other looks a row can have: a shortcut, a disabled text and a
    // submenu.
    menu.addAction(QStringLiteral("Reload"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    menu.addAction(QStringLiteral("Not now"))->setEnabled(false);
    menu.addMenu(QStringLiteral("Assign to"))->addAction(QStringLiteral("Me"));
    // popup() returns at once, where exec() would block in its own event loop until the menu
    // closed and the test could not go on to take the picture.
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Index 3 is "Normal", after "Any priority", "Urgent" and "High". It differs from the checked
    // row, so the highlight and the check mark are seen apart.
    menu.setActiveAction(menu.actions().at(3));
    EXPECT_EQ(saveScreenshots(menu, QStringLiteral("design-menu")).size(), 2);
    // An open popup grabs mouse and keyboard input, so it is closed before the combo box is shown.
    menu.hide();

    QWidget holder;
    auto *row = new QHBoxLayout(&holder);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High"),
        QStringLiteral("Urgent")});
    combo->setCurrentIndex(1);
    row->addWidget(combo);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    combo->showPopup();
    // The list opens in a top-level window of its own, so a picture of the holder would not
    // contain it. The view's window() is that popup.
    QWidget *popup = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(saveScreenshots(*popup, QStringLiteral("design-combo-list")).size(), 2);
    combo->hidePopup();
}

} // namespace gallery_test
} // namespace tolvane::test
