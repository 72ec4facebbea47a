object frmMain: TfrmMain
  Left = 0
  Top = 0
  Caption = 'Editor'
  Font.Charset = DEFAULT_CHARSET
  Menu = MainMenu1
  OnCreate = FormCreate
  TextHeight = 13
  object StatusBar1: TStatusBar
    Panels = <
      item
        Text = 'Ready'
        Width = 50
      end
      item
        Width = 50
      end>
  end
  object Button1: TButton
    Hint = 'Save the file'
    Action = actSave
    Anchors = [akTop, akRight]
    DesignSize = (
      185
      41)
    Glyph.Data = {
      36010000424D3601000000000000}
    ExplicitWidth = 120
  end
  object MainMenu1: TMainMenu
    object mnuFile: TMenuItem
      Caption = '&File'
      object mnuSave: TMenuItem
        Action = actSave
      end
    end
  end
  object ActionList1: TActionList
    object actSave: TAction
      Caption = '&Save'
      Hint = 'Save|Saves the file'
      ShortCut = 16467
      OnExecute = actSaveExecute
    end
  end
  object ComboBox1: TComboBox
    Text = 'Default'
    Items.Strings = (
      'Default'
      'Other'#39's')
  end
end
