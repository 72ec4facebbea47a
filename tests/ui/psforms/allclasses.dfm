object AllClasses: TForm
  Caption = 'Every visual class'
  ClientWidth = 760
  ClientHeight = 560
  Menu = MainMenu1
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 170
    Height = 16
    Caption = '&Label with accelerator'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 8
    Top = 28
    Width = 140
    Height = 22
    Text = 'TEdit'
  end
  object Button1: TButton
    Left = 156
    Top = 26
    Width = 80
    Height = 26
    Caption = 'TButton'
    Default = True
    OnClick = Button1Click
  end
  object BitBtn1: TBitBtn
    Left = 244
    Top = 26
    Width = 80
    Height = 26
    Kind = bkOK
  end
  object SpeedButton1: TSpeedButton
    Left = 332
    Top = 26
    Width = 90
    Height = 26
    Caption = 'TSpeedButton'
  end
  object CheckBox1: TCheckBox
    Left = 432
    Top = 28
    Width = 110
    Height = 20
    Caption = 'TCheckBox'
    Checked = True
  end
  object RadioButton1: TRadioButton
    Left = 548
    Top = 28
    Width = 120
    Height = 20
    Caption = 'TRadioButton'
    Checked = True
  end
  object Memo1: TMemo
    Left = 8
    Top = 60
    Width = 140
    Height = 70
    Lines.Strings = (
      'TMemo'
      'second line')
  end
  object RichEdit1: TRichEdit
    Left = 156
    Top = 60
    Width = 140
    Height = 70
    Lines.Strings = (
      'TRichEdit (plain text)')
  end
  object GroupBox1: TGroupBox
    Left = 304
    Top = 56
    Width = 150
    Height = 76
    Caption = 'TGroupBox'
    object Bevel1: TBevel
      Left = 8
      Top = 24
      Width = 134
      Height = 40
    end
  end
  object RadioGroup1: TRadioGroup
    Left = 462
    Top = 56
    Width = 150
    Height = 76
    Caption = 'TRadioGroup'
    Items.Strings = (
      'one'
      'two')
    ItemIndex = 1
  end
  object Panel1: TPanel
    Left = 620
    Top = 56
    Width = 130
    Height = 76
    Caption = 'TPanel'
  end
  object ListBox1: TListBox
    Left = 8
    Top = 140
    Width = 110
    Height = 80
    Items.Strings = (
      'TListBox'
      'item 2'
      'item 3')
  end
  object CheckListBox1: TCheckListBox
    Left = 126
    Top = 140
    Width = 120
    Height = 80
    Items.Strings = (
      'TCheckListBox'
      'item 2')
  end
  object ComboBox1: TComboBox
    Left = 254
    Top = 140
    Width = 130
    Height = 22
    Text = 'TComboBox'
    Items.Strings = (
      'TComboBox'
      'other')
  end
  object ScrollBox1: TScrollBox
    Left = 392
    Top = 140
    Width = 120
    Height = 80
    object Label2: TLabel
      Left = 4
      Top = 4
      Width = 100
      Height = 16
      Caption = 'TScrollBox'
    end
  end
  object Image1: TImage
    Left = 520
    Top = 140
    Width = 80
    Height = 80
  end
  object Shape1: TShape
    Left = 608
    Top = 140
    Width = 60
    Height = 60
  end
  object PaintBox1: TPaintBox
    Left = 676
    Top = 140
    Width = 70
    Height = 60
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 228
    Width = 240
    Height = 110
    ActivePage = TabSheet1
    object TabSheet1: TTabSheet
      Caption = 'TTabSheet'
      object Label3: TLabel
        Left = 8
        Top = 8
        Width = 120
        Height = 16
        Caption = 'in a TPageControl'
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Second'
    end
  end
  object TreeView1: TTreeView
    Left = 256
    Top = 228
    Width = 120
    Height = 110
  end
  object ListView1: TListView
    Left = 384
    Top = 228
    Width = 180
    Height = 110
    ViewStyle = vsReport
    Columns = <
      item
        Caption = 'TListView'
        Width = 100
      end
      item
        Caption = 'Col 2'
        Width = 70
      end>
  end
  object StringGrid1: TStringGrid
    Left = 572
    Top = 228
    Width = 180
    Height = 110
  end
  object ProgressBar1: TProgressBar
    Left = 8
    Top = 348
    Width = 160
    Height = 18
    Position = 60
  end
  object TrackBar1: TTrackBar
    Left = 176
    Top = 344
    Width = 160
    Height = 28
    Max = 10
    Position = 3
  end
  object ScrollBar1: TScrollBar
    Left = 344
    Top = 348
    Width = 160
    Height = 18
  end
  object UpDown1: TUpDown
    Left = 512
    Top = 344
    Width = 20
    Height = 26
  end
  object DateTimePicker1: TDateTimePicker
    Left = 540
    Top = 346
    Width = 120
    Height = 22
  end
  object HotKey1: THotKey
    Left = 668
    Top = 346
    Width = 84
    Height = 22
  end
  object MonthCalendar1: TMonthCalendar
    Left = 8
    Top = 378
    Width = 230
    Height = 150
  end
  object HeaderControl1: THeaderControl
    Left = 248
    Top = 378
    Width = 180
    Height = 22
  end
  object TabControl1: TTabControl
    Left = 248
    Top = 408
    Width = 180
    Height = 60
  end
  object Header1: THeader
    Left = 248
    Top = 476
    Width = 180
    Height = 22
  end
  object Notebook1: TNotebook
    Left = 436
    Top = 378
    Width = 150
    Height = 60
  end
  object Splitter1: TSplitter
    Left = 594
    Top = 378
    Width = 6
    Height = 60
  end
  object ToolBar1: TToolBar
    Left = 436
    Top = 446
    Width = 316
    Height = 28
    object ToolButton1: TToolButton
      Left = 0
      Top = 0
      Width = 90
      Height = 24
      Caption = 'TToolButton'
    end
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Text = 'TStatusBar'
        Width = 120
      end
      item
        Text = 'second panel'
        Width = 120
      end>
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Open1: TMenuItem
        Caption = '&Open'
        ShortCut = 16463
      end
    end
    object Help1: TMenuItem
      Caption = '&Help'
    end
  end
end
